// Configuring the card at every open: exclusive use, one 16-byte and one 32-byte I/O window
// from the card's configuration-table entries, the configuration itself, and the port-window
// values for port access; and giving all of it back again.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

// What PostRegistrationInitSequence answers when the card or the driver could not be set up.
constexpr DWORD OSA_POST_REGISTRATION_FAILED = 25;
// What OsaConfigureCard answers when memory ran out.
constexpr STATUS OSA_CONFIGURE_NO_MEMORY = CERR_OUT_OF_RESOURCE;
// What OsaConfigureCard answers when no entry could be configured and no call failed.
constexpr STATUS OSA_CONFIGURE_NO_ENTRY = CERR_GENERAL_FAILURE;

// Configures the card, sets the port windows, loads the driver objects and starts the board:
// 0, or OSA_POST_REGISTRATION_FAILED after releasing everything again.
DWORD PostRegistrationInitSequence();

// 0, a Card Services status, or OSA_CONFIGURE_NO_MEMORY / OSA_CONFIGURE_NO_ENTRY.
STATUS OsaConfigureCard();

// Gives back the interrupt, the configuration, the windows and exclusive use, in that order,
// and clears the port windows.
void CardReleaseResources();

// Releases the windows of the entry being tried, last first, and clears the card context's
// window fields.
void OsaReleaseCardWindows();
