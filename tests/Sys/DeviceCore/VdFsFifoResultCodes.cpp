// Named result codes of the frame FIFO.
#include "Sys/DeviceCore/VdFsFifoRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

ZOR_RESULT_CODE_ROWS(VdFsFifo, ZOR_RC_ROW(VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL, 140, 170, 28),
                     ZOR_RC_ROW(VD_RC_FS_FIFO_EXTRACT_NO_BUFFER, 140, 177, 28), )
