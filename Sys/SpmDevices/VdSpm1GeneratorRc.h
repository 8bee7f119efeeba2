// Failure codes of the constant-value, effects and sine-wave generators, one named constant per
// failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Texts: the generators have no events and no reasons of their own.
constexpr ZorRc VD_RC_CONST_VAL_GENERATOR_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_CONST_VAL_GENERATOR, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_CONST_VAL_GENERATOR_NO_REASON_TEXT =
    ZorMakeRc(VD_FILE_SPM1_CONST_VAL_GENERATOR, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_EFFECTS_GENERATOR_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_EFFECTS_GENERATOR, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SINEWAVE_GENERATOR_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_SINEWAVE_GENERATOR, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SINEWAVE_GENERATOR_NO_REASON_TEXT =
    ZorMakeRc(VD_FILE_SPM1_SINEWAVE_GENERATOR, 21, ZOR_E_FAIL);

// The init requests: an effect type above 4; a component count outside 1-5.
constexpr ZorRc VD_RC_EFFECTS_GENERATOR_TYPE =
    ZorMakeRc(VD_FILE_SPM1_EFFECTS_GENERATOR, 30, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SINEWAVE_GENERATOR_COUNT =
    ZorMakeRc(VD_FILE_SPM1_SINEWAVE_GENERATOR, 30, ZOR_E_INVALID_ARG);
