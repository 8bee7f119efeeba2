// Failure codes of the EX card, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// SetClocks: a source the card has no clock path for.
constexpr ZorRc VD_RC_PLUS_EX_CLOCKS_BAD_SOURCE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_EX, 35, ZOR_E_INVALID_ARG);
// Attribute 24 read into, or any attribute written from, a buffer under 4 bytes.
constexpr ZorRc VD_RC_PLUS_EX_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_EX, 40, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_EX_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_EX, 45, ZOR_E_INVALID_ARG);
