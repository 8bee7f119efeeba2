// Failure codes made in VdDevice's source file, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Text lookup: the reason is none of the common ones.
constexpr ZorRc VD_RC_DEVICE_TEXT_UNKNOWN_REASON = ZorMakeRc(VD_FILE_DEVICE, 1046, ZOR_E_FAIL);

// Result-text request: the text does not fit the caller's buffer and was cut.
constexpr ZorRc VD_RC_DEVICE_TEXT_REQUEST_TRUNCATED = ZorMakeRc(VD_FILE_DEVICE, 738, ZOR_E_BUFFER_TO_SMALL);
// Result-text request: the caller's buffer cannot be reached (also a null address or size 0).
constexpr ZorRc VD_RC_DEVICE_TEXT_REQUEST_NO_BUFFER = ZorMakeRc(VD_FILE_DEVICE, 741, ZOR_E_FAIL);
// Result-text request: the addressed device knows no text for the reason.
constexpr ZorRc VD_RC_DEVICE_TEXT_REQUEST_UNKNOWN_REASON = ZorMakeRc(VD_FILE_DEVICE, 744, ZOR_E_FAIL);
