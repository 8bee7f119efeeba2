// Failure codes made in VdFsFifo's source file, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the file.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Extract: the oldest frame is longer than the buffer (without truncation the frame stays).
constexpr ZorRc VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL =
    ZorMakeRc(VD_FILE_FS_FIFO, 170, ZOR_E_BUFFER_TO_SMALL);
// Extract: no buffer was given; the frame stays.
constexpr ZorRc VD_RC_FS_FIFO_EXTRACT_NO_BUFFER = ZorMakeRc(VD_FILE_FS_FIFO, 177, ZOR_E_BUFFER_TO_SMALL);
