// Failure codes of the MF detector and dialler, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The detector: texts, attributes, an MF system other than 1-3 at init.
constexpr ZorRc VD_RC_MF_DETECTOR_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DETECTOR_NO_REASON_TEXT = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_TYPE_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 22, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 23, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_GET_UNKNOWN = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 24, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 25, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_SET_UNKNOWN = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 26, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_MF_DETECTOR_ATTR_SET_RANGE = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 27, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DETECTOR_SYSTEM = ZorMakeRc(VD_FILE_SPM1_MF_DETECTOR, 28, ZOR_E_INVALID_ARG);

// The dialler: texts, an MF system other than 1-3 at init; a dial while not working, while
// dialling, of more than 32 characters, with a character or digit without a pair.
constexpr ZorRc VD_RC_MF_DIALER_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DIALER_NO_REASON_TEXT = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_MF_DIALER_SYSTEM = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 22, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DIALER_NOT_WORKING = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 30, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_MF_DIALER_BUSY = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 31, 30);
constexpr ZorRc VD_RC_MF_DIALER_COUNT = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 32, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_MF_DIALER_INVALID_DIGIT = ZorMakeRc(VD_FILE_SPM1_MF_DIALER, 33, 29);
