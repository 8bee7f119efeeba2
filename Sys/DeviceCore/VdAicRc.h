// Failure codes made in VdAic's source files, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the files.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// A line device could not be made, or not registered as the controller's child.
constexpr ZorRc VD_RC_AIC_LINE_CREATE_FAILED = ZorMakeRc(VD_FILE_AIC, 95, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_AIC_LINE_REGISTER_FAILED = ZorMakeRc(VD_FILE_AIC, 101, ZOR_E_OUT_OF_RESOURCES);

// Controller registers: even offsets 0-14 only.
constexpr ZorRc VD_RC_AIC_WRITE_REG16_RANGE = ZorMakeRc(VD_FILE_AIC, 2038, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_REG16_ODD = ZorMakeRc(VD_FILE_AIC, 2043, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_REG16_RANGE = ZorMakeRc(VD_FILE_AIC, 2062, ZOR_E_INVALID_ARG);
// A controller that no board carries has no registers.
constexpr ZorRc VD_RC_AIC_WRITE_REG16_NO_BUS = ZorMakeRc(VD_FILE_AIC, 2050, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_AIC_READ_REG16_NO_BUS = ZorMakeRc(VD_FILE_AIC, 2068, ZOR_E_UNEXPECTED);

// Chip operations: a chip number above 7, a register or coefficient number beyond the chip's,
// a coefficient length other than 4 or 8. Nothing is written for a refused operation.
constexpr ZorRc VD_RC_AIC_WRITE_CR_MASK_REGISTER = ZorMakeRc(VD_FILE_AIC, 2210, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_CR_CHIP = ZorMakeRc(VD_FILE_AIC, 2240, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_CR_REGISTER = ZorMakeRc(VD_FILE_AIC, 2244, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_CR_CHIP = ZorMakeRc(VD_FILE_AIC, 2280, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_CR_REGISTER = ZorMakeRc(VD_FILE_AIC, 2284, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_XR_MASK_REGISTER = ZorMakeRc(VD_FILE_AIC, 2320, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_XR_CHIP = ZorMakeRc(VD_FILE_AIC, 2350, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_XR_REGISTER = ZorMakeRc(VD_FILE_AIC, 2354, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_XR_CHIP = ZorMakeRc(VD_FILE_AIC, 2390, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_XR_REGISTER = ZorMakeRc(VD_FILE_AIC, 2394, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_COEF_MASK_NUMBER = ZorMakeRc(VD_FILE_AIC, 2430, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_COEF_MASK_LENGTH = ZorMakeRc(VD_FILE_AIC, 2434, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_COEF_CHIP = ZorMakeRc(VD_FILE_AIC, 2470, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_COEF_NUMBER = ZorMakeRc(VD_FILE_AIC, 2474, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_WRITE_COEF_LENGTH = ZorMakeRc(VD_FILE_AIC, 2478, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_COEF_CHIP = ZorMakeRc(VD_FILE_AIC, 2510, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_COEF_NUMBER = ZorMakeRc(VD_FILE_AIC, 2514, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_READ_COEF_LENGTH = ZorMakeRc(VD_FILE_AIC, 2518, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_SET_POWER_STATE_CHIP = ZorMakeRc(VD_FILE_AIC, 2560, ZOR_E_INVALID_ARG);

// Line operations.
constexpr ZorRc VD_RC_AIC_PULSE_DIAL_CHIP = ZorMakeRc(VD_FILE_AIC, 2925, ZOR_E_INVALID_ARG);
// A digit character that has no pulse count: nothing is dialled.
constexpr ZorRc VD_RC_AIC_PULSE_DIAL_BAD_DIGIT = ZorMakeRc(VD_FILE_AIC, 2934, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_AIC_SEND_DTMF_CHIP = ZorMakeRc(VD_FILE_AIC, 3010, ZOR_E_INVALID_ARG);
// A DTMF digit index outside 0-11 (the tables' digits).
constexpr ZorRc VD_RC_AIC_SEND_DTMF_BAD_INDEX = ZorMakeRc(VD_FILE_AIC, 3016, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_TONE_BURSTS_CHIP = ZorMakeRc(VD_FILE_AIC, 3080, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_START_TONE_CHIP = ZorMakeRc(VD_FILE_AIC, 3120, ZOR_E_INVALID_ARG);
// A tone generator other than 1 or 2.
constexpr ZorRc VD_RC_AIC_START_TONE_GENERATOR = ZorMakeRc(VD_FILE_AIC, 3125, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_STOP_TONE_CHIP = ZorMakeRc(VD_FILE_AIC, 3150, ZOR_E_INVALID_ARG);

// Attribute 9, the configuration set.
constexpr ZorRc VD_RC_AIC_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_AIC, 3261, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_AIC_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_AIC, 3284, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_AIC_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_AIC, 3289, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_AIC_ATTR_SET_SIZE = ZorMakeRc(VD_FILE_AIC, 3314, ZOR_E_INVALID_ARG);
// A set number above 5: set and chips stay as they are.
constexpr ZorRc VD_RC_AIC_ATTR_SET_UNKNOWN_SET = ZorMakeRc(VD_FILE_AIC, 3333, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_AIC_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_AIC, 3340, ZOR_E_NOT_FOUND);
