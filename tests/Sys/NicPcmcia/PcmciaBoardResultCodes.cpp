// Named result codes of the PCMCIA board and the two-line card base.
#include "Sys/NicPcmcia/VdBrak2PcmciaRc.h"
#include "Sys/NicPcmcia/VdNicPcmciaRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Ties each named result code to three numbers, in one table per class: the first is 91 in every
// VdNicPcmcia row and 92 in both VdBrak2Pcmcia rows. The last number repeats across related
// failures, such as 13 for the NO_BIT and NOT_PROGRAMMED codes, so the middle number is what tells
// such rows apart: setting and clearing a reset without a bit are 402 and 421. Each list ends in a
// comma, which passes the macro an empty last argument.
ZOR_RESULT_CODE_ROWS(VdNicPcmcia, ZOR_RC_ROW(VD_RC_NICPC_CTRL_WRITE_BAD_INDEX, 91, 188, 9),
                     ZOR_RC_ROW(VD_RC_NICPC_CTRL_READ_BAD_INDEX, 91, 201, 9),
                     ZOR_RC_ROW(VD_RC_NICPC_CTRL_MODIFY_BAD_INDEX, 91, 214, 9),
                     ZOR_RC_ROW(VD_RC_NICPC_SET_RESET_NO_BIT, 91, 402, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_CLEAR_RESET_NO_BIT, 91, 421, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_ENABLE_IRQ_NO_BIT, 91, 440, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_DISABLE_IRQ_NO_BIT, 91, 459, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_WAIT_IRQ_NO_BIT, 91, 478, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_WAIT_IRQ_BAD_BIT, 91, 482, 5),
                     ZOR_RC_ROW(VD_RC_NICPC_WAIT_IRQ_TIMEOUT, 91, 497, 20),
                     ZOR_RC_ROW(VD_RC_NICPC_SERIAL_NOT_PROGRAMMED, 91, 540, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_FIRMWARE_NOT_PROGRAMMED, 91, 546, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_CIS_REV_NOT_PROGRAMMED, 91, 552, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_USER_STRING_NOT_PROGRAMMED, 91, 558, 13),
                     ZOR_RC_ROW(VD_RC_NICPC_ATTR_CIS_REV_SMALL, 91, 611, 9),
                     ZOR_RC_ROW(VD_RC_NICPC_ATTR_SOCKET_SMALL, 91, 617, 9),
                     ZOR_RC_ROW(VD_RC_NICPC_ATTR_DONGLE_SMALL, 91, 623, 9), )

ZOR_RESULT_CODE_ROWS(VdBrak2Pcmcia, ZOR_RC_ROW(VD_RC_BRAK2_SET_CLOCKS_NOT_IMPLEMENTED, 92, 310, 6),
                     ZOR_RC_ROW(VD_RC_BRAK2_REGISTER_XPM_NOT_IMPLEMENTED, 92, 318, 6), )
