// Loaded libraries: "name.dll" (or "name", folders ignored) is the shared library lib<name>.so
// of the library folder (ZOR_LIB_DIR, else the build's lib folder). A library's entry hears
// DLL_PROCESS_ATTACH on its first load and DLL_PROCESS_DETACH on its last free, under the
// loader's lock, as on the desktop.
#pragma once

#include <windows.h>

class DesktopModuleTable
{
public:
    static HMODULE Load(LPCSTR pszName);
    static FARPROC Find(HMODULE hModule, LPCSTR pszExport);
    static bool Free(HMODULE hModule);
    // The text of string nId of a loaded module, or null (no such module or string).
    static LPCSTR FindString(HMODULE hModule, UINT nId);
};
