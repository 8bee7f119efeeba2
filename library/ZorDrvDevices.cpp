// Finding, opening and creating the driver's objects.
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibConnection.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

// Obtains handles from the driver by looking up, opening or creating objects. Each call fills a
// request, sends it and passes the reply's handle out through ZorLibStore. What the output holds
// after a failure differs by call: lookup and physical open give ZOR_HANDLE_NONE, logical creation
// leaves it untouched, and pipe creation stores the reply's field regardless. Callers should
// therefore test the result before using a handle.
ZOR_RESULT ZorDrvGetDeviceHandle(ZOR_HANDLE hHost, int32_t nType, uint32_t nInstance, ZOR_HANDLE* phDevice)
{
    ZorLibStore(phDevice, ZOR_HANDLE_NONE);
    ZorGetDeviceHandleRequest request{};
    request.m_hHost = hHost;
    request.m_nDeviceType = nType;
    request.m_nInstance = static_cast<int32_t>(nInstance);
    ZorGetDeviceHandleReply reply{};
    // Send is called directly, not through Exchange, because this request passes the extra
    // argument ZOR_LIB_LOOKUP_CODES.
    ZOR_RESULT rc =
        ZorLibTransport::Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, &request, sizeof(request), &reply,
                              sizeof(reply), offsetof(ZorGetDeviceHandleReply, m_rc), ZOR_LIB_LOOKUP_CODES);
    // On failure the ZOR_HANDLE_NONE stored at the start remains, whatever the reply holds.
    if (ZorResultSucceeded(rc))
        ZorLibStore(phDevice, reply.m_hDevice);
    return rc;
}

ZOR_RESULT ZorDrvOpenPhysicalDevice(ZOR_HANDLE hHost, int32_t nType, uint32_t nInstance,
                                    int32_t nEventSourceId, ZOR_HANDLE hQueue, ZOR_HANDLE* phDevice)
{
    ZorOpenPhysicalRequest request{};
    request.m_hHost = hHost;
    request.m_nDeviceType = nType;
    request.m_nInstance = static_cast<int32_t>(nInstance);
    request.m_hEventQueue = hQueue;
    request.m_nEventSourceId = nEventSourceId;
    ZorHandleReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_OPEN_PHYSICAL_DEVICE, request, reply);
    // Written on both paths, so a handle left in the variable by an earlier call cannot outlast a
    // failed open.
    ZorLibStore(phDevice, ZorResultSucceeded(rc) ? reply.m_hDevice : ZOR_HANDLE_NONE);
    return rc;
}

ZOR_RESULT ZorDrvOpenPhysicalDeviceEx(ZOR_HANDLE hDevice, int32_t nEventSourceId, ZOR_HANDLE hQueue)
{
    // The device is named by a handle the caller already has, so the reply carries a result and no
    // new handle.
    ZorOpenPhysicalExRequest request{};
    request.m_hDevice = hDevice;
    request.m_nEventSourceId = nEventSourceId;
    request.m_hEventQueue = hQueue;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, request, reply);
}

ZOR_RESULT ZorDrvCreateLogicalDevice(ZOR_HANDLE hHost, int32_t nType, ZOR_HANDLE hQueue,
                                     int32_t nEventSourceId, ZOR_HANDLE* phDevice)
{
    // Only a hardware device can be the host; other kinds are refused before a request is built.
    if (!ZorLibIsKind(hHost, ZOR_HANDLE_KIND_HARDWARE))
        return ZOR_RC_DRV_CREATE_LOGICAL_BAD_HOST;
    ZorCreateLogicalRequest request{};
    request.m_hHost = hHost;
    request.m_nDeviceType = nType;
    request.m_hEventQueue = hQueue;
    request.m_nUnused = ZorLibConnection::DriverHandleWord();
    request.m_nEventSourceId = nEventSourceId;
    ZorHandleReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_CREATE_LOGICAL_DEVICE, request, reply);
    // The caller learns only that the creation failed, whatever the reason.
    if (ZorResultFailed(rc))
        return ZOR_RC_DRV_CREATE_LOGICAL_FAILED;
    // Reached only on success; after either failure return above, phDevice keeps its former value.
    ZorLibStore(phDevice, reply.m_hDevice);
    return rc;
}

ZOR_RESULT ZorDrvCreatePipe(uint32_t nCapacityKbps, ZOR_HANDLE* phPipe)
{
    ZorCreatePipeRequest request{};
    request.m_nCapacityKbps = static_cast<int32_t>(nCapacityKbps);
    request.m_nUnused = ZorLibConnection::DriverHandleWord();
    ZorHandleReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_CREATE_PIPE, request, reply);
    // Not conditional on rc: after a failure the caller receives whatever the reply holds, which
    // starts as zero.
    ZorLibStore(phPipe, reply.m_hDevice);
    return rc;
}
