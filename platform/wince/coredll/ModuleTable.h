// Loaded modules: "name.dll" (or "name") is the shared library lib<name>.so of the library
// folder (ZOR_LIB_DIR, else the build's lib folder). Tests can make a module, or one of its
// exported names, missing.
#pragma once

#include <windows.h>

#include <string>

class ModuleTable
{
public:
    static HMODULE Load(LPCWSTR pszName);
    static FARPROC Find(HMODULE hModule, LPCWSTR pszExport);
    static bool Free(HMODULE hModule);
    static bool IsLoaded(HMODULE hModule);

    static void SetMissing(LPCWSTR pszName, bool bMissing);
    static void SetExportMissing(LPCWSTR pszName, const char* pszExport, bool bMissing);
    static void ClearFaults();
    static void SetDirectoryOverride(const char* pszHostDir);

    // The base name without folders and ".dll", case kept ("\Windows\ZorDrv.dll" -> "ZorDrv").
    static std::u16string BaseName(LPCWSTR pszName);
};
