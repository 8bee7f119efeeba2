/*
 * Answers a device record's fields to the driver core, and passes two kinds of call between the
 * core and the board: a function run on the record's device object, and the hook-up of the board's
 * interrupt routines. The accessors and calls test for a null record themselves, so callers need
 * not. Connecting needs a registered card client and bound Card Services functions first.
 */
#include "Osa/windowsce/OsaDeviceRecord.h"

#include <cardserv.h>
#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaShellState.h"

namespace
{
constexpr LONG OSA_NO_NUMBER = -1;
} // namespace

const OsaSharedString* OsaDeviceGetName(const OsaDevice* pRecord)
{
    return pRecord != nullptr ? &pRecord->m_name : nullptr;
}

LONG OsaDeviceGetBusNumber(const OsaDevice* pExternalDevice)
{
    OSA_ASSERT(pExternalDevice);
    return pExternalDevice != nullptr ? pExternalDevice->m_nBusNumber : OSA_NO_NUMBER;
}

LONG OsaDeviceGetSocketNumber(const OsaDevice* pExternalDevice)
{
    OSA_ASSERT(pExternalDevice);
    return pExternalDevice != nullptr ? pExternalDevice->m_nSocketNumber : OSA_NO_NUMBER;
}

LONG OsaDeviceGetFunctionNumber(const OsaDevice* pExternalDevice)
{
    OSA_ASSERT(pExternalDevice);
    return pExternalDevice != nullptr ? pExternalDevice->m_nFunctionNumber : OSA_NO_NUMBER;
}

LONG OsaDoBoardSyncCall(OsaDevice* pExternalDevice, OsaBoardSyncFunction pfnFunction, void* pContext)
{
    if (pExternalDevice == nullptr || pfnFunction == nullptr)
    {
        OSA_TRACE_ERROR("OsaDoBoardSyncCall : Invalid External Device pointer supplied as function input\n");
        return 0;
    }
    // The device object is passed on, not the record, so the function gets the board itself.
    OSA_ASSERT(pExternalDevice && (pExternalDevice->m_bBoard));
    return pfnFunction(pExternalDevice->m_pDevice, pContext);
}

DWORD OsaConnectInterrupt(OsaDevice* pRecord, OsaIsrCallback pfnIsr, OsaDpcCallback pfnDpc,
                          const OsaResourceList* /*pResources*/)
{
    if (pRecord == nullptr)
    {
        return 0;
    }
    // Stored before the request, because the callback may run as soon as the interrupt is granted.
    // They stay in the record even when 0 is answered below.
    pRecord->m_pfnIsr = pfnIsr;
    pRecord->m_pfnDpc = pfnDpc;
    // Without a card client or bound Card Services there is nobody to grant the interrupt.
    if (g_pOsaCardContext == nullptr || g_osaCardServices.pfnCardRequestIRQ == nullptr)
    {
        return 0;
    }
    return EnableInterruptHandling() == CERR_SUCCESS ? 1 : 0;
}
