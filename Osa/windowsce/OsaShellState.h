// The stream shell's process-wide state that the card client and the card configuration share
// with the stream entries.
#pragma once

#include <atomic>

#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaCardContext.h"
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"

// The processor kind from the processor name at start-up; it chooses the attributes of the
// card's I/O windows.
constexpr DWORD OSA_PROCESSOR_OTHER = 0;
constexpr DWORD OSA_PROCESSOR_SA1110 = 1;
constexpr DWORD OSA_PROCESSOR_PXA250 = 2;
extern DWORD g_nProcessorKind;

// Set by a successful open, cleared by a successful close (under the card context's section,
// and through OsaCloseCardInterrupt); the interrupt callback reads it without the section.
extern std::atomic<BOOL> g_bOsaDriverOpen;

// Set when Card Services has granted exclusive use of an identified card; cleared when the
// card is removed.
extern std::atomic<BOOL> g_bOsaCardReady;

extern OsaCardContext* g_pOsaCardContext;   // null while the driver is not initialised
extern OsaResourceList* g_pOsaResourceList; // null while the driver is not initialised
extern OsaDevice* g_pOsaBoardDevice;        // the board's record; null when no board is loaded

// The card's power hook: it only traces.
void PowerOnSwitch(BOOL bOn);

// The driver objects' loader and unloader, which the stream shell provides: 1 when the board
// was added and started, else 0.
DWORD LoadZorDriver();
void UnloadDriver();
