// Enabling, disabling, resetting, querying, polling and closing an object.
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// Sends an object's control requests. Enable and disable share one record with flags and a
// timeout; reset, close and poll carry just a handle, and the request code tells them apart. The
// handle checks differ: enable, disable, close and poll demand what ZorLibIsAnyObject accepts,
// while state and reset refuse only the driver's own handle.
ZOR_RESULT SendEnable(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nFlags, uint32_t nTimeoutMs)
{
    ZorEnableRequest request{};
    request.m_hDevice = hDevice;
    request.m_nFlags = nFlags;
    request.m_nTimeoutMs = nTimeoutMs;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

ZOR_RESULT SendHandleOnly(uint32_t nCode, ZOR_HANDLE hDevice)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDevice;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}
} // namespace

ZOR_RESULT ZorDrvEnable(ZOR_HANDLE hDevice, uint32_t nFlags, uint32_t nTimeoutMs)
{
    if (!ZorLibIsAnyObject(hDevice))
        return ZOR_RC_DRV_ENABLE_BAD_HANDLE;
    return SendEnable(ZORDRV_IO_ENABLE, hDevice, nFlags, nTimeoutMs);
}

ZOR_RESULT ZorDrvDisable(ZOR_HANDLE hDevice, uint32_t nFlags, uint32_t nTimeoutMs)
{
    if (!ZorLibIsAnyObject(hDevice))
        return ZOR_RC_DRV_DISABLE_BAD_HANDLE;
    return SendEnable(ZORDRV_IO_DISABLE, hDevice, nFlags, nTimeoutMs);
}

ZOR_RESULT ZorDrvGetState(ZOR_HANDLE hDevice, uint32_t* pState)
{
    // Only this one handle is refused locally; a wrong handle of another sort goes out with the
    // request.
    if (hDevice == ZOR_HANDLE_DRIVER)
        return ZOR_RC_DRV_GET_STATE_DRIVER_HANDLE;
    ZorHandleRequest request{};
    request.m_hDevice = hDevice;
    ZorValueReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_GET_STATE, request, reply);
    // Stored on failure as well, so pState is meaningful only when rc reports success. The reply
    // starts zeroed.
    ZorLibStore(pState, reply.m_nValue);
    return rc;
}

ZOR_RESULT ZorDrvReset(ZOR_HANDLE hDevice)
{
    if (hDevice == ZOR_HANDLE_DRIVER)
        return ZOR_RC_DRV_RESET_DRIVER_HANDLE;
    return SendHandleOnly(ZORDRV_IO_RESET, hDevice);
}

ZOR_RESULT ZorDrvClose(ZOR_HANDLE hDevice)
{
    if (!ZorLibIsAnyObject(hDevice))
        return ZOR_RC_DRV_CLOSE_BAD_HANDLE;
    return SendHandleOnly(ZORDRV_IO_CLOSE, hDevice);
}

ZOR_RESULT ZorDrvPollEvents(ZOR_HANDLE hDevice)
{
    if (!ZorLibIsAnyObject(hDevice))
        return ZOR_RC_DRV_POLL_BAD_HANDLE;
    return SendHandleOnly(ZORDRV_IO_POLL_EVENTS, hDevice);
}

ZOR_RESULT ZorDrvDbgDump(ZOR_HANDLE hDevice, int32_t nCommand)
{
    // The handle and the command go out unchecked, so the driver's handle, refused by ZorDrvReset,
    // can be used here.
    ZorDbgDumpRequest request{};
    request.m_hDevice = hDevice;
    request.m_nCommand = nCommand;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_DBG_DUMP, request, reply);
}

ZOR_RESULT ZorDrvCancelTask(void)
{
    // A fixed answer: no request is sent, so nothing is cancelled.
    return ZOR_RC_DRV_CANCEL_TASK_NOT_IMPLEMENTED;
}
