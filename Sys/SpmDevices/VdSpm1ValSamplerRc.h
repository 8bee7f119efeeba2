// Failure codes of the value sampler, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Texts; a read while not working, a reply shorter than two words.
constexpr ZorRc VD_RC_VAL_SAMPLER_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_SPM1_VAL_SAMPLER, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_VAL_SAMPLER_NO_REASON_TEXT = ZorMakeRc(VD_FILE_SPM1_VAL_SAMPLER, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_VAL_SAMPLER_NOT_WORKING = ZorMakeRc(VD_FILE_SPM1_VAL_SAMPLER, 30, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_VAL_SAMPLER_SHORT_REPLY = ZorMakeRc(VD_FILE_SPM1_VAL_SAMPLER, 31, ZOR_E_CALL_FAILED);
