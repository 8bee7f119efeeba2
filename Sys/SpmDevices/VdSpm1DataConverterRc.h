// Failure codes of the data converter, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The converter has no events of its own.
constexpr ZorRc VD_RC_DATA_CONVERTER_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_DATA_CONVERTER, 20, ZOR_E_INVALID_ARG);
