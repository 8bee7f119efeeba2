#include "setup/AppManagerPath.h"

#include <string.h>

#include "setup/ShowSetupError.h"
#include "setup/ZorSetupText.h"

namespace
{
const char kAppManagerKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";

// The registry hands back a text value's bytes as they were stored, with or without a NUL:
// the text ends at its first NUL, or after its nBytes bytes when a place is left for one.
bool EndText(CHAR* pszText, DWORD nBytes, DWORD nSize)
{
    if (nBytes < nSize)
    {
        pszText[nBytes] = 0;
    }
    return memchr(pszText, 0, nSize) != nullptr;
}
} // namespace

ZorSetupResult ReadAppManagerPath(CHAR* pszPath)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppManagerKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        ShowSetupError(IDS_APP_MANAGER_NOT_FOUND);
        return ZOR_SETUP_E_NO_APP_MANAGER;
    }
    DWORD nBytes = kAppManagerPathSize;
    // The value is read whatever type it was stored with; only its end within the buffer counts.
    LSTATUS nStatus =
        RegQueryValueExA(hKey, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(pszPath), &nBytes);
    RegCloseKey(hKey);
    if (nStatus != ERROR_SUCCESS || !EndText(pszPath, nBytes, kAppManagerPathSize))
    {
        pszPath[0] = 0;
        ShowSetupError(IDS_APP_MANAGER_NOT_FOUND);
        return ZOR_SETUP_E_APP_MANAGER_PATH;
    }
    return ZOR_SETUP_OK;
}
