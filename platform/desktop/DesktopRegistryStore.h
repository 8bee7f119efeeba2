// The registry: keys under HKEY_LOCAL_MACHINE, names without regard to case, values kept as
// the bytes they were stored with. Opened keys are handles of their own.
#pragma once

#include <windows.h>

#include <string>

class DesktopRegistryStore
{
public:
    // Opens the subkey of an open key or a predefined root (a null or empty subkey: the key itself).
    static LSTATUS Open(HKEY hParent, LPCSTR pszSubKey, HKEY* phKey);
    static LSTATUS Close(HKEY hKey);
    // A missing value answers ERROR_FILE_NOT_FOUND; *pdwType and *pBytes are then unchanged.
    static LSTATUS Query(HKEY hKey, LPCSTR pszName, DWORD* pdwType, std::string* pBytes);

    // Test seeding: creates the key and the keys above it, then stores the value (none for a null name).
    static void Store(HKEY hRoot, const char* pszPath, const char* pszName, DWORD dwType,
                      const std::string& bytes);
    static DWORD OpenKeyCount();
    static void Reset();
};
