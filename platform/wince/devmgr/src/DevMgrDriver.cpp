/*
 * Holds the one running stream driver and passes the system's calls to its entries. Start binds
 * the entries, creates the active key, calls the init entry and registers the object as router for
 * the prefix; Stop undoes this. A nonzero m_hDeviceContext marks the driver as started, and the
 * other calls test it before they use an entry. Start and Stop hold m_lock exclusively and the
 * rest share it, so driver calls may overlap each other, but the library is not freed under a
 * running one.
 */
#include "platform/wince/devmgr/src/DevMgrDriver.h"

#include <cstdint>
#include <mutex>

namespace
{
// The answer of Read, Write and Seek while no driver is started; 0 would not do, as it can be a
// real count or position.
constexpr DWORD kFailedTransfer = 0xFFFFFFFFu;

std::u16string Decimal(DWORD nNumber)
{
    std::u16string digits;
    // The loop runs at least once, so 0 gives "0". Digits come lowest first and go in at the
    // front: 12 gives "2", then "12".
    do
    {
        digits.insert(digits.begin(), static_cast<WCHAR>(u'0' + nNumber % 10));
        nNumber /= 10;
    } while (nNumber != 0);
    return digits;
}

WCHAR LowerAscii(WCHAR c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c;
}
} // namespace

DevMgrDriver& DevMgrDriver::Instance()
{
    static DevMgrDriver* s_pDriver = new DevMgrDriver(); // never destroyed: handles may outlive us
    return *s_pDriver;
}

// Owns hLibrary from the call on, whether it succeeds or not. The init entry runs under the
// exclusive lock, so it must not call back into methods of this object that take the lock.
bool DevMgrDriver::Start(const WCHAR* pszDriverKey, const std::u16string& prefix, DWORD nIndex,
                         const DevMgrStreamEntries& entries, HMODULE hLibrary)
{
    std::unique_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext != 0)
    {
        if (hLibrary != nullptr)
        {
            FreeLibrary(hLibrary);
        }
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    m_entries = entries;
    m_hLibrary = hLibrary;
    m_prefix = prefix;
    // Prefix "ZOR" and index 1 give "ZOR1:", the name that Open compares with.
    m_deviceName = prefix + Decimal(nIndex) + u":";
    if (!m_activeKey.Create(pszDriverKey, m_deviceName))
    {
        Unbind();
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    const WCHAR* pszActive = m_activeKey.Path();
    // The active key has to be complete by now, because the init entry is handed its path.
    m_hDeviceContext = m_entries.pfnInit(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pszActive)));
    if (m_hDeviceContext == 0)
    {
        m_activeKey.Delete();
        Unbind();
        SetLastError(ERROR_DEV_NOT_EXIST);
        return false;
    }
    // Registered last, when the driver is ready; a call that arrives at once waits for the lock
    // until Start returns.
    WinceRegisterDeviceRouter(m_prefix.c_str(), this);
    return true;
}

void DevMgrDriver::Stop()
{
    // Waits until the driver calls in progress have returned, so an entry that blocks for long
    // delays the stop.
    std::unique_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext == 0)
    {
        return;
    }
    // The order matters: the name goes first, so that no new calls are routed here, and the deinit
    // entry runs while the active key still exists and its library is loaded.
    WinceRegisterDeviceRouter(m_prefix.c_str(), nullptr);
    m_entries.pfnDeinit(m_hDeviceContext);
    m_hDeviceContext = 0;
    m_activeKey.Delete();
    Unbind();
}

// Expects the caller to hold the exclusive lock. The table is cleared along with the library
// because its pointers lead into that library's code.
void DevMgrDriver::Unbind()
{
    m_entries = DevMgrStreamEntries{};
    if (m_hLibrary != nullptr)
    {
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}

bool DevMgrDriver::IsStarted()
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext != 0;
}

void DevMgrDriver::PowerDown()
{
    // Shared, so a power event can reach the driver while a read or write is running in it.
    std::shared_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext != 0)
    {
        m_entries.pfnPowerDown(m_hDeviceContext);
    }
}

void DevMgrDriver::PowerUp()
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext != 0)
    {
        m_entries.pfnPowerUp(m_hDeviceContext);
    }
}

DWORD DevMgrDriver::DeviceContext()
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext;
}

// The pointer leads into m_activeKey and is used after the lock is released, so it holds only
// until the driver is stopped.
const WCHAR* DevMgrDriver::ActiveKey()
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_activeKey.Path();
}

// Compares without regard to ASCII case, over the full length: "zor1:" matches "ZOR1:", "ZOR1"
// fails at its terminator, and "ZOR1:x" fails at the last test. Stopping at the terminator keeps
// the loop from reading past a shorter name.
bool DevMgrDriver::NamesThisDevice(LPCWSTR pszName) const
{
    size_t i = 0;
    for (; i < m_deviceName.size(); ++i)
    {
        if (pszName[i] == 0 || LowerAscii(pszName[i]) != LowerAscii(m_deviceName[i]))
        {
            return false;
        }
    }
    return pszName[i] == 0;
}

DWORD DevMgrDriver::Open(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext == 0 || pszName == nullptr || !NamesThisDevice(pszName))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The driver's answer is returned as it is; it comes back as dwOpenContext in the later calls.
    return m_entries.pfnOpen(m_hDeviceContext, dwAccess, dwShareMode);
}

BOOL DevMgrDriver::Close(DWORD dwOpenContext)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext != 0 ? m_entries.pfnClose(dwOpenContext) : FALSE;
}

BOOL DevMgrDriver::IoControl(DWORD dwOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                             DWORD nOutBufSize, PDWORD pnBytesReturned)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    if (m_hDeviceContext == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return m_entries.pfnIOControl(dwOpenContext, dwCode, pInBuf, nInBufSize, pOutBuf, nOutBufSize,
                                  pnBytesReturned);
}

DWORD DevMgrDriver::Read(DWORD dwOpenContext, LPVOID pBuffer, DWORD nCount)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext != 0 ? m_entries.pfnRead(dwOpenContext, pBuffer, nCount) : kFailedTransfer;
}

DWORD DevMgrDriver::Write(DWORD dwOpenContext, LPCVOID pBuffer, DWORD nCount)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext != 0 ? m_entries.pfnWrite(dwOpenContext, pBuffer, nCount) : kFailedTransfer;
}

DWORD DevMgrDriver::Seek(DWORD dwOpenContext, LONG nDistance, DWORD dwMoveMethod)
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_hDeviceContext != 0 ? m_entries.pfnSeek(dwOpenContext, nDistance, dwMoveMethod)
                                 : kFailedTransfer;
}
