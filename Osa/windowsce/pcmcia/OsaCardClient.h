// The driver as a Card Services client: registration, the card events (identification at
// insertion, exclusive use, the card-ready state, removal), the card interrupt and the path
// from it to the board's interrupt and deferred routines.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/pcmcia/OsaDevice.h"

// What the event callback answers for an event that it refuses (an unknown card, a
// registration complete for another client).
constexpr STATUS OSA_CARD_EVENT_REFUSED = 11;

// Registers with Card Services (I/O client, exclusively used card; card-detect and
// power-management events) with nClientData as the client's data; the handle is stored in the
// card context before any event handler can look at it. Null when Card Services refused.
CARD_CLIENT_HANDLE OsaRegisterCardClient(DWORD nClientData);

// The event callback handed to Card Services.
STATUS OsaCardServicesCallback(CARD_EVENT nCode, CARD_SOCKET_HANDLE hSocket,
                               PCARD_EVENT_PARMS pParms);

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
