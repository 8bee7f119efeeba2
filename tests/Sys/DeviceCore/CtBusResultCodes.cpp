// Named result codes of the CT bus device.
#include "Sys/DeviceCore/VdCtBusRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// The middle number tells apart rows that agree in the other two: 204, 249 and 316 all stand
// between 20 and 16. The comma after the last row passes an empty final macro argument.
ZOR_RESULT_CODE_ROWS(VdCtBus, ZOR_RC_ROW(VD_RC_CT_BUS_ATTR_TYPE_UNKNOWN_ID, 20, 204, 16),
                     ZOR_RC_ROW(VD_RC_CT_BUS_ATTR_GET_SMALL, 20, 234, 9),
                     ZOR_RC_ROW(VD_RC_CT_BUS_ATTR_GET_UNKNOWN_ID, 20, 249, 16),
                     ZOR_RC_ROW(VD_RC_CT_BUS_ATTR_SET_SMALL, 20, 275, 9),
                     ZOR_RC_ROW(VD_RC_CT_BUS_ATTR_SET_UNKNOWN_ID, 20, 316, 16),
                     ZOR_RC_ROW(VD_RC_CT_BUS_CONNECT_BOARD_FOUND, 20, 363, 11),
                     ZOR_RC_ROW(VD_RC_CT_BUS_CONNECT_BOARD_UNKNOWN, 20, 367, 11),
                     ZOR_RC_ROW(VD_RC_CT_BUS_NO_TABLE, 20, 140, 22), )
