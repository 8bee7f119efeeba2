// Named result codes of the serial EEPROM.
#include "Sys/DeviceCore/VdEepromRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Gives the shared table macro five EEPROM result codes, each with its three numbers: two for busy
// time-outs, three for refused lines or lengths.
ZOR_RESULT_CODE_ROWS(VdEeprom, ZOR_RC_ROW(VD_RC_EEPROM_WRITE_WORD_BUSY_TIMEOUT, 29, 168, 13),
                     ZOR_RC_ROW(VD_RC_EEPROM_WRITE_ALL_BUSY_TIMEOUT, 29, 192, 13),
                     ZOR_RC_ROW(VD_RC_EEPROM_SET_LINE_INVALID, 29, 308, 9),
                     ZOR_RC_ROW(VD_RC_EEPROM_CLEAR_LINE_INVALID, 29, 330, 9),
                     ZOR_RC_ROW(VD_RC_EEPROM_COMMAND_LENGTH_INVALID, 29, 352, 9), )
