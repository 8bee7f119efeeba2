// Failure codes of the two-line card base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The card class provides no clock selection or pulse-shape tables.
constexpr ZorRc VD_RC_BRAK2_SET_CLOCKS_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA, 310, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_BRAK2_REGISTER_XPM_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA, 318, ZOR_E_NOT_IMPLEMENTED);
