// The names of Card Services events, for the trace of every event.
#pragma once

#include <cardserv.h>

// The event's name; "UnknownEvent!" for a code the table does not hold.
const char* OsaCardEventName(CARD_EVENT nCode);
