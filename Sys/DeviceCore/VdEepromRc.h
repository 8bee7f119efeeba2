// Failure codes made in VdEeprom's source file, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the file.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// A write's ready signal did not come within the polls; the EEPROM stays write-enabled.
constexpr ZorRc VD_RC_EEPROM_WRITE_WORD_BUSY_TIMEOUT = ZorMakeRc(VD_FILE_EEPROM, 168, ZOR_E_FAIL);
constexpr ZorRc VD_RC_EEPROM_WRITE_ALL_BUSY_TIMEOUT = ZorMakeRc(VD_FILE_EEPROM, 192, ZOR_E_FAIL);
// Only chip select, data in and clock are driven; data out is the EEPROM's.
constexpr ZorRc VD_RC_EEPROM_SET_LINE_INVALID = ZorMakeRc(VD_FILE_EEPROM, 308, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_EEPROM_CLEAR_LINE_INVALID = ZorMakeRc(VD_FILE_EEPROM, 330, ZOR_E_INVALID_ARG);
// A command set whose command length is 0 or longer than a command word.
constexpr ZorRc VD_RC_EEPROM_COMMAND_LENGTH_INVALID = ZorMakeRc(VD_FILE_EEPROM, 352, ZOR_E_INVALID_ARG);
