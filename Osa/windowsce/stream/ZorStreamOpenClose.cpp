// Open and close of the driver: one open at a time for the whole system. The open configures
// the card and builds the driver objects; the close tears them down and gives the card back.
#include "Osa/windowsce/stream/ZorStreamEntries.h"

#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"

#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"
#include "Osa/windowsce/stream/OsaDriverSession.h"
#include "Osa/windowsce/stream/OsaStreamState.h"

namespace
{

constexpr DWORD ZOR_OPEN_WAIT_MS = 1000;
constexpr LONG ZOR_OPEN_WAITS_MAX = 10;

// Waits for the card to become ready; the waits count from the driver's load on.
bool ZorWaitForCard()
{
    while (!g_bOsaCardReady)
    {
        Sleep(ZOR_OPEN_WAIT_MS);
        if (++g_nOsaOpenWaits > ZOR_OPEN_WAITS_MAX)
        {
            return false;
        }
    }
    return true;
}

} // namespace

DWORD ZOR_Open(DWORD hDeviceContext, DWORD /*dwAccessCode*/, DWORD /*dwShareMode*/)
{
    if (!ZorWaitForCard())
    {
        return 0;
    }
    if (g_bOsaPowerSaver)
    {
        OSA_TRACE("ZOR_Open: Power-saver mode is active; Returning from Open.\n");
        return 0;
    }
    OsaCardContext* pContext = g_pOsaCardContext;
    if (pContext == nullptr)
    {
        return 0;
    }
    EnterCriticalSection(&pContext->section);
    if (g_bOsaDriverOpen)
    {
        LeaveCriticalSection(&pContext->section);
        OSA_TRACE("ZOR_Open: Failed to get 'Open' access to the driver.\n");
        return 0;
    }
    PowerOnSwitch(TRUE);
    if (PostRegistrationInitSequence() != 0)
    {
        LeaveCriticalSection(&pContext->section);
        OSA_TRACE("ZOR_Open: PostRegistrationInitSequence() Failed.\n");
        return 0;
    }
    OsaIrp irp = OsaMakeStreamIrp(hDeviceContext);
    (void)OsaGetDriverCallbacks()->m_pfnOpen(OsaGetTargetDevice(), &irp, 0);
    g_bOsaDriverOpen = TRUE;
    LeaveCriticalSection(&pContext->section);
    return ZOR_DEVICE_CONTEXT;
}

BOOL ZOR_Close(DWORD hOpenContext)
{
    if (hOpenContext != ZOR_DEVICE_CONTEXT)
    {
        return FALSE;
    }
    // The power-saver flag does not keep an application from letting go of the driver.
    if (!OsaEndDriverOpen(hOpenContext))
    {
        return FALSE;
    }
    PowerOnSwitch(FALSE);
    return TRUE;
}
