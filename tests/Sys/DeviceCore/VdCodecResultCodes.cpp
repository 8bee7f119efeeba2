// Named result codes of the PCM codec.
#include "Sys/DeviceCore/VdCodecRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

ZOR_RESULT_CODE_ROWS(VdCodec, ZOR_RC_ROW(VD_RC_CODEC_PIPE_CAPACITY_NOT_SUPPORTED, 19, 86, 17),
                     ZOR_RC_ROW(VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID, 19, 90, 9), )
