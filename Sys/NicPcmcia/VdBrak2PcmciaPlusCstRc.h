// Failure codes of the CST card, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// SetClocks: a source the card has no clock path for.
constexpr ZorRc VD_RC_PLUS_CST_CLOCKS_BAD_SOURCE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_CST, 35, ZOR_E_INVALID_ARG);
// Attribute 24 read into, or any attribute written from, a buffer under 4 bytes.
constexpr ZorRc VD_RC_PLUS_CST_ATTR_GET_SMALL =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_CST, 40, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_CST_ATTR_SET_SMALL =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_CST, 45, ZOR_E_INVALID_ARG);
