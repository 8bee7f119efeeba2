// Connecting the process to the driver: one open of "ZOR1:" and the interface version check.
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibConnection.h"
#include "library/ZorLibTransport.h"

namespace
{
const char16_t s_szConnectName[] = u"ZORDRV";
}

ZOR_RESULT ZorDrvConnectLib(void)
{
    if (ZorLibConnection::IsConnected())
        return ZOR_S_FALSE;
    ZorLibConnection::SetDriverHandle(OsaDeviceOpen(s_szConnectName));
    if (!ZorLibConnection::IsConnected())
        return ZOR_RC_DRV_CONNECT_OPEN_FAILED;

    // A version mismatch leaves the process connected; the application releases as usual.
    ZorQueryInterfaceRequest request{};
    request.m_version = ZOR_INTERFACE_VERSION;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_QUERY_INTERFACE, request, reply);
}

ZOR_RESULT ZorDrvReleaseLib(void)
{
    if (!ZorLibConnection::IsConnected())
        return ZOR_S_FALSE;
    OsaDeviceClose(ZorLibConnection::GetDriverHandle());
    ZorLibConnection::SetDriverHandle(INVALID_HANDLE_VALUE);
    return ZOR_S_OK;
}

ZOR_RESULT ZorDrvGetHandle(void** phDriver)
{
    if (!ZorLibConnection::IsConnected())
        return ZOR_RC_DRV_GET_HANDLE_NOT_CONNECTED;
    if (phDriver != nullptr)
        *phDriver = ZorLibConnection::GetDriverHandle();
    return ZOR_S_OK;
}
