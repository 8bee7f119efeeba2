/*
 * Keeps the instance handle handed over on process attach, so that later string lookups can name
 * this module.
 */
#include "setup/SetupModule.h"

namespace
{
HINSTANCE g_hSetupInstance = nullptr;
} // namespace

BOOL WINAPI SetupDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*pReserved*/)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_hSetupInstance = hInstance;
    }
    return TRUE;
}

HINSTANCE SetupInstance()
{
    return g_hSetupInstance;
}
