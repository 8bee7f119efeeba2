// I/O control: every request of the library goes to the root device through the I/O-control
// callback; the outcome travels in the caller's reply record.
#include "ZorStreamEntries.h"

#include <OsaDriverCallbacks.h>
#include <OsaExternalDevice.h>

#include "OsaDriverSession.h"
#include "OsaRequestGate.h"
#include "OsaStreamState.h"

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
