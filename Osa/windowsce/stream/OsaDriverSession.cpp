/*
 * Prepares requests for the driver callbacks and ends an open in a fixed order: stop interrupts
 * and new requests, wait for the running ones, close the root device, unload, then release the
 * card.
 */
#include "Osa/windowsce/stream/OsaDriverSession.h"

#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"
#include "Osa/windowsce/stream/OsaBoardRecord.h"
#include "Osa/windowsce/stream/OsaRequestGate.h"

OsaIrp OsaMakeStreamIrp(DWORD hOwner, DWORD nCode, PBYTE pIn, DWORD nInLength, PBYTE pOut, DWORD nOutLength)
{
    OsaIrp irp = {};
    irp.m_nIoControlCode = nCode;
    irp.m_pInputBuffer = pIn;
    irp.m_pOutputBuffer = pOut;
    irp.m_nInputBufferLength = nInLength;
    irp.m_nOutputBufferLength = nOutLength;
    irp.m_hOwner = hOwner;
    return irp;
}

BOOL OsaEndDriverOpen(DWORD hOwner)
{
    OsaCardContext* pContext = g_pOsaCardContext;
    if (pContext == nullptr)
    {
        return FALSE;
    }
    // Held to the end, so that no open can begin while the driver objects go.
    EnterCriticalSection(&pContext->section);
    // Tested inside the section, so of two competing closes one does the work and the other gets
    // FALSE.
    if (!g_bOsaDriverOpen)
    {
        LeaveCriticalSection(&pContext->section);
        return FALSE;
    }
    // The flag must fall before the wait: the request gate then refuses newcomers, and the count
    // can drain to zero.
    OsaCloseCardInterrupt();
    g_osaRequestGate.WaitUntilIdle();

    OsaIrp irp = OsaMakeStreamIrp(hOwner);
    const OsaDriverCallbacks* pCallbacks = OsaGetDriverCallbacks();
    // Must precede UnloadDriver, which clears the target device passed here.
    if (pCallbacks->m_pfnClose != nullptr)
    {
        (void)pCallbacks->m_pfnClose(OsaGetTargetDevice(), &irp);
    }
    UnloadDriver();
    CardReleaseResources();
    // The card interrupt is released: Card Services no longer hands out the board's record.
    OsaFreeRetiredBoardRecord();
    LeaveCriticalSection(&pContext->section);
    return TRUE;
}
