// Named result codes of the Plus cards.
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusRc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549Rc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCstRc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusExRc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusProRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Lists the Plus cards' named failure codes in five tables, one for the shared code and one for
// each variant, each row tying a name to three numbers. The first is the file number, 93 for the
// shared code and 94 to 97 for the variants, and the last is the reason a caller sees. For
// example, the C549 row 94, 113, 17 is the refusal of a clock source on a firmware build without a
// clock path. The Cst, Ex and Pro tables differ only in names and file number, so a row copied
// between them must have its first number changed.
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaPlus, ZOR_RC_ROW(VD_RC_PLUS_FALC_NO_MEMORY, 93, 142, 7),
                     ZOR_RC_ROW(VD_RC_PLUS_DSP_NO_MEMORY, 93, 176, 7),
                     ZOR_RC_ROW(VD_RC_PLUS_DSP_UNKNOWN_DEVICE_ID, 93, 189, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_XPM_NO_FRAMER, 93, 271, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_XPM_UNKNOWN_DONGLE, 93, 280, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_TERMINATION_BAD_MODE, 93, 294, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_TERMINATION_BAD_LINE, 93, 298, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_TERMINATION_UNKNOWN_DONGLE, 93, 304, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_TERMINATION_GENERATOR_HIGHZ, 93, 308, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_SET_CLOCKS_NOT_IMPLEMENTED, 93, 335, 6),
                     ZOR_RC_ROW(VD_RC_PLUS_AMP_NO_AMPLIFIER, 93, 393, 21),
                     ZOR_RC_ROW(VD_RC_PLUS_AMP_GET_SMALL, 93, 421, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_ATTR_SET_SMALL, 93, 475, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_ATTR_UNKNOWN_DONGLE, 93, 483, 17), )
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaPlusC549, ZOR_RC_ROW(VD_RC_PLUS_C549_UNKNOWN_REVISION, 94, 50, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_PLAIN_CLOCKS_BAD_SOURCE, 94, 91, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_CLOCKS_BAD_SOURCE, 94, 109, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_CLOCKS_UNKNOWN_BUILD, 94, 113, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_ATTR_GET_SMALL, 94, 133, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_ATTR_SET_SMALL, 94, 144, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_CLOCK_CONTROL_GET_BUILD, 94, 137, 17),
                     ZOR_RC_ROW(VD_RC_PLUS_C549_CLOCK_CONTROL_SET_BUILD, 94, 148, 17), )
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaPlusCst, ZOR_RC_ROW(VD_RC_PLUS_CST_CLOCKS_BAD_SOURCE, 95, 35, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_CST_ATTR_GET_SMALL, 95, 40, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_CST_ATTR_SET_SMALL, 95, 45, 9), )
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaPlusEx, ZOR_RC_ROW(VD_RC_PLUS_EX_CLOCKS_BAD_SOURCE, 96, 35, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_EX_ATTR_GET_SMALL, 96, 40, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_EX_ATTR_SET_SMALL, 96, 45, 9), )
ZOR_RESULT_CODE_ROWS(VdBrak2PcmciaPlusPro, ZOR_RC_ROW(VD_RC_PLUS_PRO_CLOCKS_BAD_SOURCE, 97, 35, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_PRO_ATTR_GET_SMALL, 97, 40, 9),
                     ZOR_RC_ROW(VD_RC_PLUS_PRO_ATTR_SET_SMALL, 97, 45, 9), )
