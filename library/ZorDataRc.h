// Failure codes of the data family (converter and mixer), one named constant per failing place.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

constexpr ZOR_RESULT ZOR_RC_DATA_CONVERTER_BAD_HANDLE =
    ZorMakeRc(ZOR_LIB_FILE_DATA, 38, ZOR_E_INVALID_HANDLE);
constexpr ZOR_RESULT ZOR_RC_DATA_MIXER_NOT_IMPLEMENTED =
    ZorMakeRc(ZOR_LIB_FILE_DATA, 58, ZOR_E_NOT_IMPLEMENTED);
