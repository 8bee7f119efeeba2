// Failure codes made in VdAlis's source files, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the files.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Pipes: a line carries 128 kbit/s on its two time slots.
constexpr ZorRc VD_RC_ALIS_PIPE_CAPACITY_NOT_SUPPORTED = ZorMakeRc(VD_FILE_ALIS, 106, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_ALIS_PIPE_MASK_LENGTH_INVALID = ZorMakeRc(VD_FILE_ALIS, 110, ZOR_E_INVALID_ARG);

// A hook flash on a line that is on hook.
constexpr ZorRc VD_RC_ALIS_HOOK_FLASH_ON_HOOK = ZorMakeRc(VD_FILE_ALIS, 192, ZOR_E_WRONG_CONTEXT);
// A line mode other than the four power states 0, 0x4000, 0x8000 and 0xC000: nothing is written.
constexpr ZorRc VD_RC_ALIS_LINE_MODE_INVALID = ZorMakeRc(VD_FILE_ALIS, 236, ZOR_E_INVALID_ARG);
// A pulse-dial request whose digit count is beyond its 128-byte digit field: nothing is sent.
constexpr ZorRc VD_RC_ALIS_PULSE_DIAL_TOO_MANY_DIGITS = ZorMakeRc(VD_FILE_ALIS, 258, ZOR_E_INVALID_ARG);
// A line device whose parent is not an analog interface controller.
constexpr ZorRc VD_RC_ALIS_OFF_HOOK_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 140, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_ON_HOOK_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 160, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_HOOK_FLASH_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 186, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_PULSE_DIAL_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 214, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_SET_MODE_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 232, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_GET_MODE_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 246, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_SERVE_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 380, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_ENABLE_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 451, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_DISABLE_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 484, ZOR_E_UNEXPECTED);

// Attribute 8.
constexpr ZorRc VD_RC_ALIS_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_ALIS, 603, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_ALIS_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_ALIS, 626, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_ALIS_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_ALIS, 631, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_ALIS_ATTR_SET_SIZE = ZorMakeRc(VD_FILE_ALIS, 651, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_ALIS_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_ALIS, 655, ZOR_E_NOT_FOUND);

// Byte registers: 0-5 are CR0-CR5, 6-13 XR0-XR7.
constexpr ZorRc VD_RC_ALIS_WRITE_REG8_INVALID = ZorMakeRc(VD_FILE_ALIS, 672, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_ALIS_READ_REG8_INVALID = ZorMakeRc(VD_FILE_ALIS, 687, ZOR_E_INVALID_ARG);
// Register access of a line device whose parent is not a controller.
constexpr ZorRc VD_RC_ALIS_WRITE_REG8_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 668, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_ALIS_READ_REG8_NO_CONTROLLER = ZorMakeRc(VD_FILE_ALIS, 683, ZOR_E_UNEXPECTED);
