// Named result codes of the ISDN basic-rate transceiver.
#include "Sys/DeviceCore/VdIsacRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Pairs each named result code with three literal numbers for the shared table macro, while the
// transceiver's other tests compare by name only. The first number is 147 throughout and the third
// repeats (13 stands in three rows), so the second, rising from 118 to 671, alone tells the rows
// apart.
ZOR_RESULT_CODE_ROWS(VdIsac, ZOR_RC_ROW(VD_RC_ISAC_FIFO_NO_MEMORY, 147, 118, 7),
                     ZOR_RC_ROW(VD_RC_ISAC_FIFO_INIT_NO_MEMORY, 147, 124, 7),
                     ZOR_RC_ROW(VD_RC_ISAC_REGISTER_TEST_IN_RESET, 147, 140, 13),
                     ZOR_RC_ROW(VD_RC_ISAC_REGISTER_TEST_AFTER_RESET, 147, 156, 13),
                     ZOR_RC_ROW(VD_RC_ISAC_NO_EVENT_TEXT, 147, 176, 6),
                     ZOR_RC_ROW(VD_RC_ISAC_READ_FRAME_NO_FIFO, 147, 205, 22),
                     ZOR_RC_ROW(VD_RC_ISAC_LINE_MODE_INVALID, 147, 230, 9),
                     ZOR_RC_ROW(VD_RC_ISAC_ACTIVATE_WRONG_LINE_MODE, 147, 612, 21),
                     ZOR_RC_ROW(VD_RC_ISAC_ACTIVATE_ALREADY_UP, 147, 617, 22),
                     ZOR_RC_ROW(VD_RC_ISAC_ACTIVATE_LINE_MODE_NOT_SET, 147, 633, 2),
                     ZOR_RC_ROW(VD_RC_ISAC_ACTIVATE_TIMEOUT, 147, 648, 13),
                     ZOR_RC_ROW(VD_RC_ISAC_LAYER1_DOWN, 147, 671, 15), )
