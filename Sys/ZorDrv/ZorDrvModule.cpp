// The library entry function of the driver: the device manager's load and unload need nothing
// of it; the driver's work begins with ZOR_Init.
#include "Osa/OsaTypes.h"

extern "C" BOOL DllMain(HANDLE /*hModule*/, DWORD /*dwReason*/, LPVOID /*pReserved*/)
{
    return TRUE;
}
