// I/O control: every request of the library goes to the root device through the I/O-control
// callback; the outcome travels in the caller's reply record.
#include "Osa/windowsce/stream/ZorStreamEntries.h"

#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"

#include "Osa/windowsce/stream/OsaDriverSession.h"
#include "Osa/windowsce/stream/OsaRequestGate.h"
#include "Osa/windowsce/stream/OsaStreamState.h"

BOOL ZOR_IOControl(DWORD hOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInLength, PBYTE pOutBuf,
                   DWORD nOutLength, PDWORD pnActualOut)
{
    if (g_bOsaPowerSaver)
    {
        return FALSE;
    }
    // Counted in, so that a close waits until this request has left the root device.
    if (!g_osaRequestGate.Enter())
    {
        return FALSE;
    }
    OsaIrp irp = OsaMakeStreamIrp(hOpenContext, dwCode, pInBuf, nInLength, pOutBuf, nOutLength);
    (void)OsaGetDriverCallbacks()->m_pfnIoControl(OsaGetTargetDevice(), &irp);
    g_osaRequestGate.Leave();
    if (pnActualOut != nullptr)
    {
        *pnActualOut = irp.m_nBytesReturned;
    }
    return TRUE;
}
