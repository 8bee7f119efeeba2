// The one stream driver that the device manager runs, and the router of its device name. The
// object lives for the whole process (the kernel may hold it for handles that outlive a stop);
// between a stop and the next start every call fails.
#pragma once

#include <shared_mutex>
#include <string>

#include <wince_devices.h>

#include <devmgr.h>
#include "platform/wince/devmgr/src/DevMgrActiveRegistration.h"

class DevMgrDriver : public WinceDeviceRouter
{
public:
    static DevMgrDriver& Instance();

    // hLibrary (null for entries linked into the program) is freed by Stop or a failed start.
    bool Start(const WCHAR* pszDriverKey, const std::u16string& prefix, DWORD nIndex,
               const DevMgrStreamEntries& entries, HMODULE hLibrary);
    void Stop();
    bool IsStarted();
    void PowerDown();
    void PowerUp();
    DWORD DeviceContext();
    const WCHAR* ActiveKey();

    DWORD Open(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode) override;
    BOOL Close(DWORD dwOpenContext) override;
    BOOL IoControl(DWORD dwOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                   DWORD nOutBufSize, PDWORD pnBytesReturned) override;
    DWORD Read(DWORD dwOpenContext, LPVOID pBuffer, DWORD nCount) override;
    DWORD Write(DWORD dwOpenContext, LPCVOID pBuffer, DWORD nCount) override;
    DWORD Seek(DWORD dwOpenContext, LONG nDistance, DWORD dwMoveMethod) override;

private:
    void Unbind();
    bool NamesThisDevice(LPCWSTR pszName) const;

    // Calls hold it shared for their run; start and stop hold it alone, so a stop waits for
    // the calls under way and no call meets a half-stopped driver.
    std::shared_mutex m_lock;
    DevMgrStreamEntries m_entries = {};
    HMODULE m_hLibrary = nullptr;
    DWORD m_hDeviceContext = 0;
    std::u16string m_prefix;
    std::u16string m_deviceName; // e.g. "ZOR1:"
    DevMgrActiveRegistration m_activeKey;
};
