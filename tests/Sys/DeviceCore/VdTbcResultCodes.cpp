// Named result codes of the JTAG test-bus controller.
#include "Sys/DeviceCore/VdTbcRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Each row ties one scan or attribute code to its three numbers; the comma after the last row
// passes an empty final argument.
ZOR_RESULT_CODE_ROWS(VdTbc, ZOR_RC_ROW(VD_RC_TBC_SCAN_BAD_CHAIN, 141, 410, 9),
                     ZOR_RC_ROW(VD_RC_TBC_SCAN_BAD_BUFFERS, 141, 425, 9),
                     ZOR_RC_ROW(VD_RC_TBC_SCAN_BUFFER_NOT_ACCESSIBLE, 141, 440, 13),
                     ZOR_RC_ROW(VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL, 141, 520, 9), )
