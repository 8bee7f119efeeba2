// The failure codes that the FALC56 framer class makes, one named constant per failing place. The
// reasons are the driver's and the framer's (VdFalcRc.h); the lines are fixed values.
#pragma once

#include "Sys/Core/VdSourceFile.h"
#include "Sys/DeviceCore/VdFalcRc.h"

// ReadReg8 / WriteReg8: index 117 or 168 on, or an extended index without a register.
constexpr ZorRc VD_RC_FALC56_READ_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC56, 110, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC56_READ_NOT_PRESENT = ZorMakeRc(VD_FILE_FALC56, 116, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC56_WRITE_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC56, 130, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC56_WRITE_NOT_PRESENT = ZorMakeRc(VD_FILE_FALC56, 136, ZOR_E_INVALID_ARG);
// Fa56WriteReg8: an index of 168 or more.
constexpr ZorRc VD_RC_FALC56_EXT_WRITE_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC56, 170, ZOR_E_INVALID_ARG);
// TestRegisterAccess: a register did not read what was expected.
constexpr ZorRc VD_RC_FALC56_SELF_TEST_MISMATCH = ZorMakeRc(VD_FILE_FALC56, 260, ZOR_E_FAIL);
// SetLiMode: neither T1 nor E1.
constexpr ZorRc VD_RC_FALC56_LI_MODE_INVALID = ZorMakeRc(VD_FILE_FALC56, 340, FA_E_INVALID_LI_MODE);
constexpr ZorRc VD_RC_FALC56_TX_REMOTE_ALARM_INVALID =
    ZorMakeRc(VD_FILE_FALC56, 420, FA_E_INVALID_TX_REMOTE_ALARM);
constexpr ZorRc VD_RC_FALC56_RX_REMOTE_ALARM_INVALID =
    ZorMakeRc(VD_FILE_FALC56, 428, FA_E_INVALID_RX_REMOTE_ALARM);
constexpr ZorRc VD_RC_FALC56_SLICER_INVALID = ZorMakeRc(VD_FILE_FALC56, 460, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC56_DEFECT_INVALID = ZorMakeRc(VD_FILE_FALC56, 520, ZOR_E_INVALID_ARG);
// GetBitRobData: robbed bits not on, or the F4 frame format.
constexpr ZorRc VD_RC_FALC56_ROB_GET_NOT_ENABLED = ZorMakeRc(VD_FILE_FALC56, 610, FA_E_NOT_SET_UP);
constexpr ZorRc VD_RC_FALC56_ROB_GET_F4 = ZorMakeRc(VD_FILE_FALC56, 614, FA_E_WRONG_CONTEXT);
