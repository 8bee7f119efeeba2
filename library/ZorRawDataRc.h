// Failure codes of the raw-data family, one named constant per failing place.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

constexpr ZOR_RESULT ZOR_RC_RAW_DATA_SEND_DATA_TOO_LONG =
    ZorMakeRc(ZOR_LIB_FILE_RAW_DATA, 82, ZOR_E_INVALID_ARG);
constexpr ZOR_RESULT ZOR_RC_RAW_DATA_START_IDLE_NOT_IMPLEMENTED =
    ZorMakeRc(ZOR_LIB_FILE_RAW_DATA, 165, ZOR_E_NOT_IMPLEMENTED);
constexpr ZOR_RESULT ZOR_RC_RAW_DATA_STOP_IDLE_NOT_IMPLEMENTED =
    ZorMakeRc(ZOR_LIB_FILE_RAW_DATA, 177, ZOR_E_NOT_IMPLEMENTED);
