// Failure codes of the command-stream image checks, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The image ends in an element without its partner value.
constexpr ZorRc VD_RC_DSP_STREAM_UNPAIRED_ELEMENT =
    ZorMakeRc(VD_FILE_DSP_COMMAND_STREAM, 41, ZOR_E_INVALID_ARG);
// A pair addresses something other than a host-port register or the wait mark.
constexpr ZorRc VD_RC_DSP_STREAM_BAD_REGISTER = ZorMakeRc(VD_FILE_DSP_COMMAND_STREAM, 49, ZOR_E_INVALID_ARG);
// A block's ten head elements run past the image.
constexpr ZorRc VD_RC_DSP_STREAM_SHORT_HEAD = ZorMakeRc(VD_FILE_DSP_COMMAND_STREAM, 58, ZOR_E_INVALID_ARG);
// A block's data pairs or trailing elements run past the image.
constexpr ZorRc VD_RC_DSP_STREAM_SHORT_BLOCK = ZorMakeRc(VD_FILE_DSP_COMMAND_STREAM, 64, ZOR_E_INVALID_ARG);
