// The driver as a Card Services client: registration and the card events (identification at
// insertion, exclusive use, the card-ready state, removal). The card interrupt, which the board's
// record asks for, is in Osa/windowsce/OsaCardInterrupt.h.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

// What the event callback answers for an event that it refuses (an unknown card, a
// registration complete for another client).
constexpr STATUS OSA_CARD_EVENT_REFUSED = 11;

// Registers with Card Services (I/O client, exclusively used card; card-detect and
// power-management events) with nClientData as the client's data; the handle is stored in the
// card context before any event handler can look at it. Null when Card Services refused.
CARD_CLIENT_HANDLE OsaRegisterCardClient(DWORD nClientData);

// The event callback handed to Card Services.
STATUS OsaCardServicesCallback(CARD_EVENT nCode, CARD_SOCKET_HANDLE hSocket, PCARD_EVENT_PARMS pParms);
