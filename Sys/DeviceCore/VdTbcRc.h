// Failure codes made in VdTbc's source file, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the file.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// A scan request's chain is not 0-6.
constexpr ZorRc VD_RC_TBC_SCAN_BAD_CHAIN = ZorMakeRc(VD_FILE_TBC, 410, ZOR_E_INVALID_ARG);
// The vector does not end inside its buffer, or the capture buffer cannot take it and its NUL.
constexpr ZorRc VD_RC_TBC_SCAN_BAD_BUFFERS = ZorMakeRc(VD_FILE_TBC, 425, ZOR_E_INVALID_ARG);
// A caller buffer could not be made accessible.
constexpr ZorRc VD_RC_TBC_SCAN_BUFFER_NOT_ACCESSIBLE = ZorMakeRc(VD_FILE_TBC, 440, ZOR_E_FAIL);
// Attribute 8 read or written with a buffer below 4 bytes.
constexpr ZorRc VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL = ZorMakeRc(VD_FILE_TBC, 520, ZOR_E_INVALID_ARG);
