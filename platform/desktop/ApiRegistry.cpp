// RegOpenKeyExA / RegQueryValueExA / RegCloseKey.
#include <windows.h>
#include <string.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/DesktopRegistryStore.h"

// Registry calls hand their error back as the result, so an armed fault is returned and the last
// error stays untouched.
LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/,
                             PHKEY phkResult)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::RegOpenKeyEx, &dwError))
    {
        return static_cast<LSTATUS>(dwError);
    }
    return DesktopRegistryStore::Open(hKey, lpSubKey, phkResult);
}

// A null lpData asks for the size only; the type is filled in on that path too.
LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::RegQueryValueEx, &dwError))
    {
        return static_cast<LSTATUS>(dwError);
    }
    // lpReserved must be null, and a data buffer is refused without its size.
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
    {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD dwType = REG_NONE;
    std::string bytes;
    LSTATUS nStatus = DesktopRegistryStore::Query(hKey, lpValueName, &dwType, &bytes);
    if (nStatus != ERROR_SUCCESS)
    {
        return nStatus;
    }
    if (lpType != nullptr)
    {
        *lpType = dwType;
    }
    if (lpcbData == nullptr)
    {
        return ERROR_SUCCESS;
    }
    // The full size is reported even when the data does not fit, so the caller can retry with
    // enough room.
    const DWORD nSize = static_cast<DWORD>(bytes.size());
    const DWORD nRoom = *lpcbData;
    *lpcbData = nSize;
    if (lpData == nullptr)
    {
        return ERROR_SUCCESS;
    }
    // Unlike a property read, nothing is copied in part: 4 bytes into room for 3 leave lpData
    // unchanged.
    if (nSize > nRoom)
    {
        return ERROR_MORE_DATA;
    }
    // The stored bytes are copied as they are; no terminator is added to text.
    memcpy(lpData, bytes.data(), nSize);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    return DesktopRegistryStore::Close(hKey);
}
