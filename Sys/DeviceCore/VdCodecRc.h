// Failure codes made in VdCodec's source file, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the file.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// A codec time slot carries 64 kbit/s: pipes of any other capacity do not end on it.
constexpr ZorRc VD_RC_CODEC_PIPE_CAPACITY_NOT_SUPPORTED = ZorMakeRc(VD_FILE_CODEC, 86, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID = ZorMakeRc(VD_FILE_CODEC, 90, ZOR_E_INVALID_ARG);
