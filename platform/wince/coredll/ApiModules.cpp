// LoadLibrary / GetProcAddress / FreeLibrary over the host's shared libraries.
#include <windows.h>

#include "platform/wince/coredll/ModuleTable.h"

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return ModuleTable::Load(lpLibFileName);
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName)
{
    return ModuleTable::Find(hModule, lpProcName);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    return ModuleTable::Free(hLibModule) ? TRUE : FALSE;
}

BOOL DisableThreadLibraryCalls(HMODULE)
{
    return TRUE; // the host never calls a library per thread
}
