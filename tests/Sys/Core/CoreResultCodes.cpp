// Named result codes of the driver core's files.
#include "Sys/Core/VdDeviceRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// A comma may follow the last row, since the rows expand into a braced array initializer, so a row
// can be added without touching its neighbours.
ZOR_RESULT_CODE_ROWS(VdDevice, ZOR_RC_ROW(VD_RC_DEVICE_TEXT_UNKNOWN_REASON, 8, 1046, 13),
                     ZOR_RC_ROW(VD_RC_DEVICE_TEXT_REQUEST_TRUNCATED, 8, 738, 28),
                     ZOR_RC_ROW(VD_RC_DEVICE_TEXT_REQUEST_NO_BUFFER, 8, 741, 13),
                     ZOR_RC_ROW(VD_RC_DEVICE_TEXT_REQUEST_UNKNOWN_REASON, 8, 744, 13), )
