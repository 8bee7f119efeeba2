// Failure codes of the HDLC family, one named constant per failing place.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

constexpr ZOR_RESULT ZOR_RC_HDLC_SEND_DATA_TOO_LONG = ZorMakeRc(ZOR_LIB_FILE_HDLC, 92, ZOR_E_INVALID_ARG);
constexpr ZOR_RESULT ZOR_RC_HDLC_SS7_SEND_DATA_TOO_LONG =
    ZorMakeRc(ZOR_LIB_FILE_HDLC, 273, ZOR_E_INVALID_ARG);
constexpr ZOR_RESULT ZOR_RC_HDLC_START_REPEAT_TOO_LONG = ZorMakeRc(ZOR_LIB_FILE_HDLC, 302, ZOR_E_INVALID_ARG);
