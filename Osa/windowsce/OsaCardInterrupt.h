// The board's card interrupt: requested from Card Services when the board connects its routines
// to its record (OsaConnectInterrupt), and the path from it to the board's interrupt and deferred
// routines.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaDevice.h"

// Requests the card interrupt for the board (its record g_pOsaBoardDevice is the context
// word): the status of CardRequestIRQ.
STATUS EnableInterruptHandling();

// The interrupt callback handed to Card Services; the context is the board's OsaDevice. It
// reaches the board's interrupt routine only while the driver is open.
void OsaCardInterruptCallback(DWORD nContext);

// Clears the open flag, waiting for a board routine that the interrupt callback is running.
// Afterwards the callback reaches neither the board nor its record, so both can go although
// Card Services still holds the card interrupt. Not to be called from the board's routines.
void OsaCloseCardInterrupt();

// Runs the board's deferred routine at once, on the calling thread, and answers its result.
DWORD OsaRequestDpc(OsaDevice* pRecord, DWORD nArg1, DWORD nArg2);
