// The OS-layer operations on a device record that the driver core's device classes call: its
// accessors, the call synchronised with the board's interrupt and the connection of the
// board's interrupt routines.
#pragma once

#include "Osa/OsaSharedString.h"
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"

// The record's name; null for a null record.
const OsaSharedString* OsaDeviceGetName(const OsaDevice* pRecord);
// The record's numbers; -1 (after an assertion) for a null record.
LONG OsaDeviceGetBusNumber(const OsaDevice* pRecord);
LONG OsaDeviceGetSocketNumber(const OsaDevice* pRecord);
LONG OsaDeviceGetFunctionNumber(const OsaDevice* pRecord);

// A function run synchronised with the board's interrupt, given the record's device object.
typedef LONG (*OsaBoardSyncFunction)(void* pDevice, void* pContext);

// On this platform a plain call on the calling thread: the function's result, or 0 without a
// record (the function is then not called). A record that is not a board's is asserted on.
LONG OsaDoBoardSyncCall(OsaDevice* pRecord, OsaBoardSyncFunction pfnFunction, void* pContext);

// Stores the board's routines in its record and requests the card interrupt: 1 when Card
// Services granted it, 0 otherwise.
DWORD OsaConnectInterrupt(OsaDevice* pRecord, OsaIsrCallback pfnIsr, OsaDpcCallback pfnDpc,
                          const OsaResourceList* pResources);
