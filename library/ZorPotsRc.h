// Failure codes of the analog telephone-line family.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

constexpr ZOR_RESULT ZOR_RC_POTS_PULSE_DIAL_TOO_MANY_DIGITS =
    ZorMakeRc(ZOR_LIB_FILE_POTS, 102, ZOR_E_INVALID_ARG);
