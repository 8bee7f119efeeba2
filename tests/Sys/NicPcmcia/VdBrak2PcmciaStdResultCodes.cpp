// Named result codes of the standard card.
#include "Sys/NicPcmcia/VdBrak2PcmciaStdRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Ties each named result code of the standard card to its three numbers. The first, 98, is the
// file number and the last is the reason, such as 9 for a bad argument and 17 for an unknown
// accessory.
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaStd, ZOR_RC_ROW(VD_RC_STD_FALC_NO_MEMORY, 98, 112, 7),
                     ZOR_RC_ROW(VD_RC_STD_DSP_NO_MEMORY, 98, 161, 7),
                     ZOR_RC_ROW(VD_RC_STD_TERMINATION_BAD_MODE, 98, 233, 9),
                     ZOR_RC_ROW(VD_RC_STD_TERMINATION_BAD_LINE, 98, 238, 9),
                     ZOR_RC_ROW(VD_RC_STD_CLOCKS_BAD_SOURCE, 98, 282, 9),
                     ZOR_RC_ROW(VD_RC_STD_XPM_NO_FRAMER, 98, 327, 9),
                     ZOR_RC_ROW(VD_RC_STD_XPM_UNKNOWN_DONGLE, 98, 345, 17),
                     ZOR_RC_ROW(VD_RC_STD_ATTR_SET_SMALL, 98, 371, 9),
                     ZOR_RC_ROW(VD_RC_STD_ATTR_UNKNOWN_DONGLE, 98, 380, 17), )
