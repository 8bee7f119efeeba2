// The platform libraries that the driver binds by name at start-up: the port functions of
// "ceddk.dll" and the Card Services functions of "pcmcia.dll".
#pragma once

#include <cardserv.h>
#include <ceddk.h>
#include "Osa/OsaTypes.h"

struct OsaCeddkFunctions
{
    decltype(&READ_PORT_UCHAR) pfnReadPortUchar;
    decltype(&READ_PORT_USHORT) pfnReadPortUshort;
    decltype(&READ_PORT_ULONG) pfnReadPortUlong;
    decltype(&READ_PORT_BUFFER_UCHAR) pfnReadPortBufferUchar;
    decltype(&READ_PORT_BUFFER_USHORT) pfnReadPortBufferUshort;
    decltype(&READ_PORT_BUFFER_ULONG) pfnReadPortBufferUlong;
    decltype(&WRITE_PORT_UCHAR) pfnWritePortUchar;
    decltype(&WRITE_PORT_USHORT) pfnWritePortUshort;
    decltype(&WRITE_PORT_ULONG) pfnWritePortUlong;
    decltype(&WRITE_PORT_BUFFER_UCHAR) pfnWritePortBufferUchar;
    decltype(&WRITE_PORT_BUFFER_USHORT) pfnWritePortBufferUshort;
    decltype(&WRITE_PORT_BUFFER_ULONG) pfnWritePortBufferUlong;
};

struct OsaCardServicesFunctions
{
    decltype(&CardRegisterClient) pfnCardRegisterClient;
    decltype(&CardDeregisterClient) pfnCardDeregisterClient;
    decltype(&CardGetFirstTuple) pfnCardGetFirstTuple;
    decltype(&CardGetNextTuple) pfnCardGetNextTuple;
    decltype(&CardGetTupleData) pfnCardGetTupleData;
    decltype(&CardGetParsedTuple) pfnCardGetParsedTuple;
    decltype(&CardRequestExclusive) pfnCardRequestExclusive;
    decltype(&CardReleaseExclusive) pfnCardReleaseExclusive;
    decltype(&CardRequestSocketMask) pfnCardRequestSocketMask;
    decltype(&CardReleaseSocketMask) pfnCardReleaseSocketMask;
    decltype(&CardGetEventMask) pfnCardGetEventMask;
    decltype(&CardSetEventMask) pfnCardSetEventMask;
    decltype(&CardResetFunction) pfnCardResetFunction;
    decltype(&CardRequestWindow) pfnCardRequestWindow;
    decltype(&CardReleaseWindow) pfnCardReleaseWindow;
    decltype(&CardModifyWindow) pfnCardModifyWindow;
    decltype(&CardMapWindow) pfnCardMapWindow;
    decltype(&CardGetStatus) pfnCardGetStatus;
    decltype(&CardRequestIRQ) pfnCardRequestIRQ;
    decltype(&CardReleaseIRQ) pfnCardReleaseIRQ;
    decltype(&CardRequestConfiguration) pfnCardRequestConfiguration;
    decltype(&CardReleaseConfiguration) pfnCardReleaseConfiguration;
    decltype(&CardAccessConfigurationRegister) pfnCardAccessConfigurationRegister;
};

// A function of a loaded library by its name, as the function type T; null when missing.
template <typename T> T OsaProcAddress(HMODULE hLibrary, const WCHAR* pszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddressW(hLibrary, pszName)));
}

// Null while unbound.
extern OsaCeddkFunctions g_osaCeddk;
extern OsaCardServicesFunctions g_osaCardServices;
extern HMODULE g_hOsaCeddkLibrary;
extern HMODULE g_hOsaPcmciaLibrary;

// Loads both libraries and looks up all 35 functions: 1 when everything was found, else 0
// after the message box that names what is missing. A library loaded before a later step
// failed stays loaded.
DWORD OsaBindPlatformLibraries();

// Frees "pcmcia.dll" if it was loaded and forgets its functions.
void OsaFreeCardServicesLibrary();
