// Diagnostic dumps: the platform records that the stream shell fetches or fills, written into
// the debug log field by field. The release configuration writes nothing.
#pragma once

#include <cardserv.h>
#include <pkfuncs.h>
#include "Osa/OsaTypes.h"

// The start-up records: the line "OEM/Platform: <platform> (<oem>)", then the processor,
// system and version information.
void OsaDumpPlatform(const char* pszPlatform, const char* pszOem, const PROCESSOR_INFO* pProcessor,
                     const SYSTEM_INFO* pSystem, const OSVERSIONINFO* pVersion);
void OsaDumpProcessorInfo(const PROCESSOR_INFO* pInfo);
void OsaDumpSystemInfo(const SYSTEM_INFO* pInfo);
void OsaDumpVersionInfo(const OSVERSIONINFO* pInfo);

// The Card Services records of the registration and the configuration. A null record gives a
// description of its fields instead of values.
void OsaDumpRegisterParms(const CARD_REGISTER_PARMS* pParms);
void OsaDumpSocketHandle(CARD_SOCKET_HANDLE hSocket);
void OsaDumpWindowParms(const CARD_WINDOW_PARMS* pParms, DWORD nIndex);
void OsaDumpConfigInfo(const CARD_CONFIG_INFO* pInfo);
void OsaDumpPowerDescr(const POWER_DESCR* pDescr);
void OsaDumpParsedCfTable(const PARSED_CFTABLE* pEntry, DWORD nIndex);

// A general lookup for dumps: rows of {text, value} up to a row with a null text; the text of
// the first row of that value, or "??".
struct OsaValueName
{
    const char* pszName;
    DWORD nValue;
};
const char* OsaLookupValueName(const OsaValueName* pTable, DWORD nValue);
