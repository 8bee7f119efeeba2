// LoadLibraryA / GetProcAddress / FreeLibrary over the host's shared libraries.
#include <windows.h>

#include "platform/desktop/ModuleTable.h"

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    return ModuleTable::Load(lpLibFileName);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    return ModuleTable::Find(hModule, lpProcName);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    return ModuleTable::Free(hLibModule) ? TRUE : FALSE;
}
