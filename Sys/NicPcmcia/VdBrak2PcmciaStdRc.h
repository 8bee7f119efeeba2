// Failure codes of the standard card, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// OnInit: a framer or processor could not be created.
constexpr ZorRc VD_RC_STD_FALC_NO_MEMORY = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 112, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_STD_DSP_NO_MEMORY = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 161, ZOR_E_OUT_OF_MEMORY);
// SetLineTermination: a mode above 3 or a line other than 0 and 1.
constexpr ZorRc VD_RC_STD_TERMINATION_BAD_MODE = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 233, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_STD_TERMINATION_BAD_LINE = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 238, ZOR_E_INVALID_ARG);
// SetClocks: a source the standard card has no clock path for.
constexpr ZorRc VD_RC_STD_CLOCKS_BAD_SOURCE = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 282, ZOR_E_INVALID_ARG);
// RegisterXpmValues: no framer, or a line accessory the card does not know.
constexpr ZorRc VD_RC_STD_XPM_NO_FRAMER = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 327, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_STD_XPM_UNKNOWN_DONGLE = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 345, ZOR_E_NOT_SUPPORTED);
// SetAttributeValue: a buffer under 4 bytes, or a line accessory the card does not know.
constexpr ZorRc VD_RC_STD_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 371, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_STD_ATTR_UNKNOWN_DONGLE = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_STD, 380, ZOR_E_NOT_SUPPORTED);
