// Failure codes of the clock-mode choice, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Input clock 10 MHz with a maximum clock that the table does not list.
constexpr ZorRc VD_RC_DSP_CLOCK_BAD_MAXIMUM_10MHZ = ZorMakeRc(VD_FILE_DSP_CLOCK_MODE, 44, ZOR_E_UNEXPECTED);
// Input clock 10.666666 MHz with a maximum clock that the table does not list.
constexpr ZorRc VD_RC_DSP_CLOCK_BAD_MAXIMUM_10666KHZ =
    ZorMakeRc(VD_FILE_DSP_CLOCK_MODE, 45, ZOR_E_UNEXPECTED);
// An input clock that the table does not list.
constexpr ZorRc VD_RC_DSP_CLOCK_BAD_INPUT = ZorMakeRc(VD_FILE_DSP_CLOCK_MODE, 48, ZOR_E_UNEXPECTED);
