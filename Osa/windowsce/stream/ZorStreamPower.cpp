// Power events of the device manager: they only set and clear the power-saver flag, which
// makes open and I/O control refuse.
#include "Osa/windowsce/stream/ZorStreamEntries.h"

#include "Osa/OsaTrace.h"

#include "Osa/windowsce/stream/OsaStreamState.h"

void ZOR_PowerUp(DWORD /*hDeviceContext*/)
{
    OSA_TRACE("ZOR_PowerUp\n");
    g_bOsaPowerSaver = FALSE;
}

void ZOR_PowerDown(DWORD /*hDeviceContext*/)
{
    OSA_TRACE("ZOR_PowerDown\n");
    g_bOsaPowerSaver = TRUE;
}
