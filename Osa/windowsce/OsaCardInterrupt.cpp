/*
 * Connects the card's interrupt to the board's routine and lets a close shut it off. The board
 * record's address travels through Card Services as a 32-bit context value and comes back in the
 * callback. Callback and close share one lock around the open flag, so a close waits for a running
 * routine, and a callback that finds the flag cleared returns at once.
 */
#include "Osa/windowsce/OsaCardInterrupt.h"

#include <cstdint>
#include <mutex>

#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaCardContext.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaShellState.h"

namespace
{

// Held by the interrupt callback while it looks at the open flag and runs the board's routine,
// and by the close while it clears the flag.
std::mutex g_osaCardInterruptLock;

} // namespace

STATUS EnableInterruptHandling()
{
    const OsaCardContext* pContext = g_pOsaCardContext;
    const STATUS nStatus = g_osaCardServices.pfnCardRequestIRQ(
        pContext->hClient, OsaCardSocket(pContext), OsaCardInterruptCallback,
        static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(g_pOsaBoardDevice)));
    if (nStatus == CERR_SUCCESS)
    {
        OSA_TRACE("EnableInterruptHandling: IRQ processing is now enabled.\n");
    }
    else
    {
        OSA_TRACE("EnableInterruptHandling: Failed to enable IRQ processing, error %x.\n",
                  static_cast<unsigned>(nStatus));
    }
    return nStatus;
}

void OsaCardInterruptCallback(DWORD nContext)
{
    std::lock_guard<std::mutex> guard(g_osaCardInterruptLock);
    if (!g_bOsaDriverOpen)
    {
        return;
    }
    OsaDevice* pRecord = reinterpret_cast<OsaDevice*>(static_cast<std::uintptr_t>(nContext));
    if (pRecord != nullptr && pRecord->m_pfnIsr != nullptr)
    {
        pRecord->m_pfnIsr(pRecord->m_pDevice);
    }
}

void OsaCloseCardInterrupt()
{
    // The lock is not recursive, so this must not be called from within the board's interrupt
    // routine.
    std::lock_guard<std::mutex> guard(g_osaCardInterruptLock);
    g_bOsaDriverOpen = FALSE;
}

DWORD OsaRequestDpc(OsaDevice* pRecord, DWORD nArg1, DWORD nArg2)
{
    if (pRecord == nullptr || pRecord->m_pfnDpc == nullptr)
    {
        return 0;
    }
    // The routine runs directly on the calling thread, without the lock or a look at the open
    // flag.
    return pRecord->m_pfnDpc(pRecord->m_pDevice, nArg1, nArg2);
}
