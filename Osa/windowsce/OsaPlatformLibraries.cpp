/*
 * Loads the two platform libraries and fills two tables of function pointers, through which the
 * rest of the OS layer makes its port and Card Services calls. OsaBindPlatformLibraries loads both
 * libraries first and then binds one table after the other, stopping at the first failure with a
 * message box. A null slot means unbound, and callers such as OsaConnectInterrupt and the port
 * functions test for it. OsaFreeCardServicesLibrary undoes the Card Services half only; the port
 * functions stay bound.
 */
#include "Osa/windowsce/OsaPlatformLibraries.h"

#include "Osa/OsaTrace.h"

OsaCeddkFunctions g_osaCeddk = {};
OsaCardServicesFunctions g_osaCardServices = {};
HMODULE g_hOsaCeddkLibrary = nullptr;
HMODULE g_hOsaPcmciaLibrary = nullptr;

namespace
{

// T comes from the slot, so the address takes on the slot's type unchecked. Name and slot must
// therefore belong together: a wrong pairing compiles and calls the wrong function.
template <typename T> void OsaBind(HMODULE hLibrary, const WCHAR* pszName, T* pFunction)
{
    *pFunction = OsaProcAddress<T>(hLibrary, pszName);
}

bool OsaBindCeddk(HMODULE h)
{
    // All twelve names are looked up before the result is judged, so a missing one leaves null in
    // its own slot while the others are still filled.
    OsaCeddkFunctions& f = g_osaCeddk;
    OsaBind(h, u"READ_PORT_UCHAR", &f.pfnReadPortUchar);
    OsaBind(h, u"READ_PORT_USHORT", &f.pfnReadPortUshort);
    OsaBind(h, u"READ_PORT_ULONG", &f.pfnReadPortUlong);
    OsaBind(h, u"READ_PORT_BUFFER_UCHAR", &f.pfnReadPortBufferUchar);
    OsaBind(h, u"READ_PORT_BUFFER_USHORT", &f.pfnReadPortBufferUshort);
    OsaBind(h, u"READ_PORT_BUFFER_ULONG", &f.pfnReadPortBufferUlong);
    OsaBind(h, u"WRITE_PORT_UCHAR", &f.pfnWritePortUchar);
    OsaBind(h, u"WRITE_PORT_USHORT", &f.pfnWritePortUshort);
    OsaBind(h, u"WRITE_PORT_ULONG", &f.pfnWritePortUlong);
    OsaBind(h, u"WRITE_PORT_BUFFER_UCHAR", &f.pfnWritePortBufferUchar);
    OsaBind(h, u"WRITE_PORT_BUFFER_USHORT", &f.pfnWritePortBufferUshort);
    OsaBind(h, u"WRITE_PORT_BUFFER_ULONG", &f.pfnWritePortBufferUlong);
    // Answers true only when no slot is null. A slot added to the table needs a line above and a
    // term here, or its absence goes unreported.
    return f.pfnReadPortUchar && f.pfnReadPortUshort && f.pfnReadPortUlong && f.pfnReadPortBufferUchar &&
           f.pfnReadPortBufferUshort && f.pfnReadPortBufferUlong && f.pfnWritePortUchar &&
           f.pfnWritePortUshort && f.pfnWritePortUlong && f.pfnWritePortBufferUchar &&
           f.pfnWritePortBufferUshort && f.pfnWritePortBufferUlong;
}

// Works as OsaBindCeddk does, for the 23 Card Services functions.
bool OsaBindCardServices(HMODULE h)
{
    OsaCardServicesFunctions& f = g_osaCardServices;
    OsaBind(h, u"CardRegisterClient", &f.pfnCardRegisterClient);
    OsaBind(h, u"CardDeregisterClient", &f.pfnCardDeregisterClient);
    OsaBind(h, u"CardGetFirstTuple", &f.pfnCardGetFirstTuple);
    OsaBind(h, u"CardGetNextTuple", &f.pfnCardGetNextTuple);
    OsaBind(h, u"CardGetTupleData", &f.pfnCardGetTupleData);
    OsaBind(h, u"CardGetParsedTuple", &f.pfnCardGetParsedTuple);
    OsaBind(h, u"CardRequestExclusive", &f.pfnCardRequestExclusive);
    OsaBind(h, u"CardReleaseExclusive", &f.pfnCardReleaseExclusive);
    OsaBind(h, u"CardRequestSocketMask", &f.pfnCardRequestSocketMask);
    OsaBind(h, u"CardReleaseSocketMask", &f.pfnCardReleaseSocketMask);
    OsaBind(h, u"CardGetEventMask", &f.pfnCardGetEventMask);
    OsaBind(h, u"CardSetEventMask", &f.pfnCardSetEventMask);
    OsaBind(h, u"CardResetFunction", &f.pfnCardResetFunction);
    OsaBind(h, u"CardRequestWindow", &f.pfnCardRequestWindow);
    OsaBind(h, u"CardReleaseWindow", &f.pfnCardReleaseWindow);
    OsaBind(h, u"CardModifyWindow", &f.pfnCardModifyWindow);
    OsaBind(h, u"CardMapWindow", &f.pfnCardMapWindow);
    OsaBind(h, u"CardGetStatus", &f.pfnCardGetStatus);
    OsaBind(h, u"CardRequestIRQ", &f.pfnCardRequestIRQ);
    OsaBind(h, u"CardReleaseIRQ", &f.pfnCardReleaseIRQ);
    OsaBind(h, u"CardRequestConfiguration", &f.pfnCardRequestConfiguration);
    OsaBind(h, u"CardReleaseConfiguration", &f.pfnCardReleaseConfiguration);
    OsaBind(h, u"CardAccessConfigurationRegister", &f.pfnCardAccessConfigurationRegister);
    // Functions bound for completeness count as well: a single missing export makes the whole
    // binding fail.
    return f.pfnCardRegisterClient && f.pfnCardDeregisterClient && f.pfnCardGetFirstTuple &&
           f.pfnCardGetNextTuple && f.pfnCardGetTupleData && f.pfnCardGetParsedTuple &&
           f.pfnCardRequestExclusive && f.pfnCardReleaseExclusive && f.pfnCardRequestSocketMask &&
           f.pfnCardReleaseSocketMask && f.pfnCardGetEventMask && f.pfnCardSetEventMask &&
           f.pfnCardResetFunction && f.pfnCardRequestWindow && f.pfnCardReleaseWindow &&
           f.pfnCardModifyWindow && f.pfnCardMapWindow && f.pfnCardGetStatus && f.pfnCardRequestIRQ &&
           f.pfnCardReleaseIRQ && f.pfnCardRequestConfiguration && f.pfnCardReleaseConfiguration &&
           f.pfnCardAccessConfigurationRegister;
}

} // namespace

DWORD OsaBindPlatformLibraries()
{
    g_hOsaCeddkLibrary = LoadLibraryW(u"ceddk.dll");
    if (g_hOsaCeddkLibrary == nullptr)
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "Could not load ceddk.dll!");
        return 0;
    }
    // Loaded before any lookup, so a missing library is reported ahead of a missing function.
    g_hOsaPcmciaLibrary = LoadLibraryW(u"pcmcia.dll");
    if (g_hOsaPcmciaLibrary == nullptr)
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "Could not load pcmcia.dll");
        return 0;
    }
    // When this fails, the Card Services table is not touched and its slots keep their earlier
    // values, null at first start.
    if (!OsaBindCeddk(g_hOsaCeddkLibrary))
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR,
                      "GetProcAddress() failed for one or more of the CEDDK functions.");
        return 0;
    }
    if (!OsaBindCardServices(g_hOsaPcmciaLibrary))
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR,
                      "GetProcAddress() failed for one or more of the PCMCIA functions");
        return 0;
    }
    return 1;
}

// Can be called after a failed or partial binding, and more than once.
void OsaFreeCardServicesLibrary()
{
    if (g_hOsaPcmciaLibrary != nullptr)
    {
        FreeLibrary(g_hOsaPcmciaLibrary);
        // Forgotten at once, so that a second call does not release the library again.
        g_hOsaPcmciaLibrary = nullptr;
    }
    // The pointers lead into the freed library, so they must go with it. With the slots null,
    // OsaConnectInterrupt answers 0 instead of requesting the interrupt.
    g_osaCardServices = OsaCardServicesFunctions{};
}
