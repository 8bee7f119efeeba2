// LoadLibraryA / GetProcAddress / FreeLibrary over the host's shared libraries.
#include <windows.h>

#include "platform/desktop/DesktopModuleTable.h"

// The table sets the last error on failure, so nothing is added here.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    return DesktopModuleTable::Load(lpLibFileName);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    return DesktopModuleTable::Find(hModule, lpProcName);
}

// The table answers with a C++ bool, which is mapped onto the BOOL values callers expect.
BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    return DesktopModuleTable::Free(hLibModule) ? TRUE : FALSE;
}
