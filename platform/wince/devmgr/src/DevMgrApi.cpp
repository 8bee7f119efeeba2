// The device manager's interface (devmgr.h).
#include <devmgr.h>

#include "platform/wince/devmgr/src/DevMgrCardDetection.h"
#include "platform/wince/devmgr/src/DevMgrDriver.h"
#include "platform/wince/devmgr/src/DevMgrEntryBinding.h"

// Reads the key, loads the library and binds its entries before DevMgrDriver is asked. That a
// driver is already started is therefore noticed only in DevMgrDriver::Start, with the new library
// loaded.
BOOL DevMgrStart(LPCWSTR pszDriverKey)
{
    DevMgrDriverKey key;
    if (!DevMgrReadDriverKey(pszDriverKey, true, &key))
    {
        return FALSE;
    }
    HMODULE hLibrary = LoadLibrary(key.dll.c_str());
    if (hLibrary == nullptr)
    {
        return FALSE;
    }
    DevMgrStreamEntries entries = {};
    if (!DevMgrBindEntries(hLibrary, key.prefix, &entries))
    {
        FreeLibrary(hLibrary);
        return FALSE;
    }
    // Start takes over the library handle and frees it on each of its failures, so it must not be
    // freed again here.
    return DevMgrDriver::Instance().Start(pszDriverKey, key.prefix, key.nIndex, entries, hLibrary) ? TRUE
                                                                                                   : FALSE;
}

namespace
{
// DevMgrDriver calls the entries without testing them for null, so a table with a gap has to be
// refused before it gets there.
bool IsComplete(const DevMgrStreamEntries& e)
{
    return e.pfnInit && e.pfnDeinit && e.pfnOpen && e.pfnClose && e.pfnRead && e.pfnWrite && e.pfnSeek &&
           e.pfnIOControl && e.pfnPowerUp && e.pfnPowerDown;
}
} // namespace

BOOL DevMgrStartWithEntries(LPCWSTR pszDriverKey, const DevMgrStreamEntries* pEntries)
{
    if (pEntries == nullptr || !IsComplete(*pEntries))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DevMgrDriverKey key;
    if (!DevMgrReadDriverKey(pszDriverKey, false, &key))
    {
        return FALSE;
    }
    // The table is copied, so the caller's structure need not outlive this call. The null library
    // handle tells the driver that there is nothing to free at stop.
    return DevMgrDriver::Instance().Start(pszDriverKey, key.prefix, key.nIndex, *pEntries, nullptr) ? TRUE
                                                                                                    : FALSE;
}

void DevMgrStop()
{
    DevMgrDriver::Instance().Stop();
}

void DevMgrPowerDown()
{
    DevMgrDriver::Instance().PowerDown();
}

void DevMgrPowerUp()
{
    DevMgrDriver::Instance().PowerUp();
}

DWORD DevMgrDeviceContext()
{
    return DevMgrDriver::Instance().DeviceContext();
}

const WCHAR* DevMgrActiveKey()
{
    return DevMgrDriver::Instance().ActiveKey();
}

BOOL DevMgrCardInserted(BYTE nSocket, BYTE nFunction)
{
    // With a driver running, no detection entry is asked and no second start is tried, which would
    // fail with ERROR_ALREADY_EXISTS.
    if (DevMgrDriver::Instance().IsStarted())
    {
        return TRUE;
    }
    std::u16string driverKey;
    if (!DevMgrDetectCard(nSocket, nFunction, &driverKey))
    {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return FALSE;
    }
    return DevMgrStart(driverKey.c_str());
}
