// Failure codes of the Plus card base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// OnInit: a framer or processor could not be created, or the device id is no Plus card's.
constexpr ZorRc VD_RC_PLUS_FALC_NO_MEMORY = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 142, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_PLUS_DSP_NO_MEMORY = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 176, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_PLUS_DSP_UNKNOWN_DEVICE_ID =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 189, ZOR_E_NOT_SUPPORTED);
// RegisterXpmValues: no framer, or a line accessory the card does not know.
constexpr ZorRc VD_RC_PLUS_XPM_NO_FRAMER = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 271, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_XPM_UNKNOWN_DONGLE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 280, ZOR_E_NOT_SUPPORTED);
// SetLineTermination: a mode above 3, a line other than 0 and 1, an unknown accessory, or high
// impedance on the generator accessory.
constexpr ZorRc VD_RC_PLUS_TERMINATION_BAD_MODE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 294, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_TERMINATION_BAD_LINE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 298, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_TERMINATION_UNKNOWN_DONGLE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 304, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_PLUS_TERMINATION_GENERATOR_HIGHZ =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 308, ZOR_E_NOT_SUPPORTED);
// SetClocks: the variants select the clock.
constexpr ZorRc VD_RC_PLUS_SET_CLOCKS_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 335, ZOR_E_NOT_IMPLEMENTED);
// Attributes 20 and 21: not the amplifier accessory, or a buffer under 4 bytes.
constexpr ZorRc VD_RC_PLUS_AMP_NO_AMPLIFIER = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 393, ZOR_E_WRONG_CONTEXT);
constexpr ZorRc VD_RC_PLUS_AMP_GET_SMALL = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 421, ZOR_E_INVALID_ARG);
// SetAttributeValue: a buffer under 4 bytes, or a line accessory the card does not know.
constexpr ZorRc VD_RC_PLUS_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 475, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_ATTR_UNKNOWN_DONGLE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS, 483, ZOR_E_NOT_SUPPORTED);
