// The framer's own reasons (29-55) and the failure codes that the framer class makes, one named
// constant per failing place. The lines are fixed values; they do not follow later edits.
#pragma once

#include "Sys/Core/VdSourceFile.h"

enum VdFalcReason : uint32_t
{
    FA_E_INVALID_AIS_DETECTION = 29,
    FA_E_INVALID_ALARM_TYPE = 30,
    FA_E_INVALID_CLOCK_MODE = 31,
    FA_E_INVALID_FRAME_FORMAT = 32,
    FA_E_INVALID_HDB3_ERROR_TYPE = 33,
    FA_E_INVALID_LOOP_MODE = 34,
    FA_E_INVALID_REGAIN_MULTIFRAME = 35,
    FA_E_INVALID_REMOTE_ALARM = 36,
    FA_E_INVALID_RESYNCHRONIZATION = 37,
    FA_E_INVALID_RECEIVER_EQUALIZER = 38,
    FA_E_INVALID_RX_FRAME_FORMAT = 39,
    FA_E_INVALID_RX_LINE_CODE = 40,
    FA_E_INVALID_RX_REMOTE_ALARM = 41,
    FA_E_INVALID_SIGNALLING_MODE = 42,
    FA_E_INVALID_TX_FRAME_FORMAT = 43,
    FA_E_INVALID_TX_LINE_CODE = 44,
    FA_E_INVALID_TRANSMIT_POWER = 45,
    FA_E_INVALID_TX_REMOTE_ALARM = 46,
    FA_E_LOSS_OF_SIGNAL = 47,
    FA_E_LAYER1_OK = 48,
    FA_E_NOT_SET_UP = 49,
    FA_E_TRANSMITTER_BUSY = 50,
    FA_E_WRONG_CONTEXT = 51,
    FA_E_INVALID_EVENT_CODE = 52,
    FA_E_INVALID_LI_MODE = 53,
    FA_E_INVALID_CHANNEL = 54,
    FA_E_UNSUPPORTED_VERSION = 55,
    FA_LAST_REASON = FA_E_UNSUPPORTED_VERSION,
};

// --- Register access ----------------------------------------------------------------------------
// ReadReg8 / WriteReg8: an index above 116.
constexpr ZorRc VD_RC_FALC_REG_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC, 210, ZOR_E_INVALID_ARG);
// ReadReg8 / WriteReg8: an index without a register.
constexpr ZorRc VD_RC_FALC_REG_NOT_INITIALIZED = ZorMakeRc(VD_FILE_FALC, 214, ZOR_E_INVALID_ARG);
// Read2Reg8: the first index above 116.
constexpr ZorRc VD_RC_FALC_PAIR_FIRST_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC, 262, ZOR_E_INVALID_ARG);
// Read2Reg8: the second index above 116.
constexpr ZorRc VD_RC_FALC_PAIR_SECOND_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC, 267, ZOR_E_INVALID_ARG);
// Read2Reg8: the first index without a register.
constexpr ZorRc VD_RC_FALC_PAIR_FIRST_NOT_INITIALIZED = ZorMakeRc(VD_FILE_FALC, 272, ZOR_E_INVALID_ARG);
// Read2Reg8: the second index without a register.
constexpr ZorRc VD_RC_FALC_PAIR_SECOND_NOT_INITIALIZED = ZorMakeRc(VD_FILE_FALC, 277, ZOR_E_INVALID_ARG);
// Read2Reg8: the second register is not right after the first.
constexpr ZorRc VD_RC_FALC_PAIR_NOT_ADJACENT = ZorMakeRc(VD_FILE_FALC, 284, ZOR_E_INVALID_ARG);
// Read2Reg8: the first register is not at an even address.
constexpr ZorRc VD_RC_FALC_PAIR_ODD_ADDRESS = ZorMakeRc(VD_FILE_FALC, 291, ZOR_E_INVALID_ARG);
// WriteMaskedReg8 / SetBitReg8 / ClrBitReg8: an index above 116.
constexpr ZorRc VD_RC_FALC_MODIFY_OUT_OF_RANGE = ZorMakeRc(VD_FILE_FALC, 318, ZOR_E_INVALID_ARG);
// WriteMaskedReg8 / SetBitReg8 / ClrBitReg8: an index without a register.
constexpr ZorRc VD_RC_FALC_MODIFY_NOT_INITIALIZED = ZorMakeRc(VD_FILE_FALC, 322, ZOR_E_INVALID_ARG);
// WriteMaskedReg8: the framer has no board that modifies registers.
constexpr ZorRc VD_RC_FALC_MODIFY_NO_BOARD = ZorMakeRc(VD_FILE_FALC, 330, ZOR_E_NOT_IMPLEMENTED);
// WriteCmdr at a raised execution level: the chip stayed busy through the short wait.
constexpr ZorRc VD_RC_FALC_CMDR_BUSY_RAISED = ZorMakeRc(VD_FILE_FALC, 372, ZOR_S_TIMEOUT);
// WriteCmdr: the chip stayed busy for 110 ms.
constexpr ZorRc VD_RC_FALC_CMDR_TIMEOUT = ZorMakeRc(VD_FILE_FALC, 398, ZOR_S_TIMEOUT);

// --- Self tests ----------------------------------------------------------------------------------
// TestRegisterAccess: the framer took a write while held in reset.
constexpr ZorRc VD_RC_FALC_TEST_WRITE_IN_RESET = ZorMakeRc(VD_FILE_FALC, 470, ZOR_E_FAIL);
// TestRegisterAccess: the framer out of reset did not keep a write.
constexpr ZorRc VD_RC_FALC_TEST_WRITE_LOST = ZorMakeRc(VD_FILE_FALC, 486, ZOR_E_FAIL);
// CheckRegisterIntegrity: a register does not hold the value last written.
constexpr ZorRc VD_RC_FALC_INTEGRITY_MISMATCH = ZorMakeRc(VD_FILE_FALC, 512, ZOR_E_FAIL);

// --- Line configuration --------------------------------------------------------------------------
// SetLiMode: neither T1 nor E1.
constexpr ZorRc VD_RC_FALC_LI_MODE_INVALID = ZorMakeRc(VD_FILE_FALC, 610, FA_E_INVALID_LI_MODE);
// E1 set-up: no E1 record stored since the last open.
constexpr ZorRc VD_RC_FALC_E1_NOT_STORED = ZorMakeRc(VD_FILE_FALC, 624, FA_E_NOT_SET_UP);
// T1 set-up: no T1 record stored since the last open.
constexpr ZorRc VD_RC_FALC_T1_NOT_STORED = ZorMakeRc(VD_FILE_FALC, 628, FA_E_NOT_SET_UP);
// Line set-up: the clock mode is neither master nor slave.
constexpr ZorRc VD_RC_FALC_SETUP_CLOCK_MODE = ZorMakeRc(VD_FILE_FALC, 640, FA_E_INVALID_CLOCK_MODE);
// Line set-up: a chip version that the map's chip does not have.
constexpr ZorRc VD_RC_FALC_UNSUPPORTED_VERSION = ZorMakeRc(VD_FILE_FALC, 662, FA_E_UNSUPPORTED_VERSION);
// Record fields, one code per field.
constexpr ZorRc VD_RC_FALC_BAD_AIS_DETECTION = ZorMakeRc(VD_FILE_FALC, 702, FA_E_INVALID_AIS_DETECTION);
constexpr ZorRc VD_RC_FALC_BAD_FRAME_FORMAT = ZorMakeRc(VD_FILE_FALC, 706, FA_E_INVALID_FRAME_FORMAT);
constexpr ZorRc VD_RC_FALC_BAD_HDB3_ERROR_TYPE = ZorMakeRc(VD_FILE_FALC, 710, FA_E_INVALID_HDB3_ERROR_TYPE);
constexpr ZorRc VD_RC_FALC_BAD_REGAIN_MULTIFRAME =
    ZorMakeRc(VD_FILE_FALC, 714, FA_E_INVALID_REGAIN_MULTIFRAME);
constexpr ZorRc VD_RC_FALC_BAD_REMOTE_ALARM = ZorMakeRc(VD_FILE_FALC, 718, FA_E_INVALID_REMOTE_ALARM);
constexpr ZorRc VD_RC_FALC_BAD_RESYNCHRONIZATION =
    ZorMakeRc(VD_FILE_FALC, 722, FA_E_INVALID_RESYNCHRONIZATION);
constexpr ZorRc VD_RC_FALC_BAD_RECEIVER_EQUALIZER =
    ZorMakeRc(VD_FILE_FALC, 726, FA_E_INVALID_RECEIVER_EQUALIZER);
constexpr ZorRc VD_RC_FALC_BAD_RX_FRAME_FORMAT = ZorMakeRc(VD_FILE_FALC, 730, FA_E_INVALID_RX_FRAME_FORMAT);
constexpr ZorRc VD_RC_FALC_BAD_RX_LINE_CODE = ZorMakeRc(VD_FILE_FALC, 734, FA_E_INVALID_RX_LINE_CODE);
constexpr ZorRc VD_RC_FALC_BAD_SIGNALLING_MODE = ZorMakeRc(VD_FILE_FALC, 738, FA_E_INVALID_SIGNALLING_MODE);
constexpr ZorRc VD_RC_FALC_BAD_TX_FRAME_FORMAT = ZorMakeRc(VD_FILE_FALC, 742, FA_E_INVALID_TX_FRAME_FORMAT);
constexpr ZorRc VD_RC_FALC_BAD_TX_LINE_CODE = ZorMakeRc(VD_FILE_FALC, 746, FA_E_INVALID_TX_LINE_CODE);
constexpr ZorRc VD_RC_FALC_BAD_TRANSMIT_POWER = ZorMakeRc(VD_FILE_FALC, 750, FA_E_INVALID_TRANSMIT_POWER);
// T1 set-up: the record's FMR4 bits reach beyond the synchronisation field (bits 4-3).
constexpr ZorRc VD_RC_FALC_BAD_FMR4_BITS = ZorMakeRc(VD_FILE_FALC, 754, ZOR_E_INVALID_ARG);

// --- Line options --------------------------------------------------------------------------------
// Reading a record that was not stored since the last open.
constexpr ZorRc VD_RC_FALC_E1_READ_NOT_STORED = ZorMakeRc(VD_FILE_FALC, 790, FA_E_NOT_SET_UP);
constexpr ZorRc VD_RC_FALC_T1_READ_NOT_STORED = ZorMakeRc(VD_FILE_FALC, 796, FA_E_NOT_SET_UP);
// SetClockMode: neither master nor slave.
constexpr ZorRc VD_RC_FALC_CLOCK_MODE_INVALID = ZorMakeRc(VD_FILE_FALC, 810, FA_E_INVALID_CLOCK_MODE);
// SetRemoteAlarmModes: the transmit mode is neither 0 nor 1.
constexpr ZorRc VD_RC_FALC_TX_REMOTE_ALARM_INVALID =
    ZorMakeRc(VD_FILE_FALC, 822, FA_E_INVALID_TX_REMOTE_ALARM);
// SetRemoteAlarmModes: the receive mode is neither 0 nor 1.
constexpr ZorRc VD_RC_FALC_RX_REMOTE_ALARM_INVALID =
    ZorMakeRc(VD_FILE_FALC, 830, FA_E_INVALID_RX_REMOTE_ALARM);
// SetTransmitPulseMask: a value above 31.
constexpr ZorRc VD_RC_FALC_PULSE_MASK_INVALID = ZorMakeRc(VD_FILE_FALC, 846, ZOR_E_INVALID_ARG);
// SetSystemTval: an offset of 1024 or more.
constexpr ZorRc VD_RC_FALC_TVAL_INVALID = ZorMakeRc(VD_FILE_FALC, 862, ZOR_E_INVALID_ARG);
// ApplyXpmTable in E1: a termination other than 0-3.
constexpr ZorRc VD_RC_FALC_XPM_TERMINATION = ZorMakeRc(VD_FILE_FALC, 884, ZOR_E_NOT_SUPPORTED);
// ApplyXpmTable: neither T1 nor E1 set up.
constexpr ZorRc VD_RC_FALC_XPM_LI_MODE = ZorMakeRc(VD_FILE_FALC, 892, FA_E_INVALID_LI_MODE);
// SetLineTermination: the framer has no board.
constexpr ZorRc VD_RC_FALC_TERMINATION_NO_BOARD = ZorMakeRc(VD_FILE_FALC, 904, ZOR_E_NOT_SUPPORTED);

// --- Operations the FALC-LH does not have --------------------------------------------------------
constexpr ZorRc VD_RC_FALC_MONITOR_MODE_NOT_SUPPORTED = ZorMakeRc(VD_FILE_FALC, 950, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_FALC_RECEIVE_SLICER_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_FALC, 956, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_FALC_BIT_DEFECT_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_FALC, 962, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_FALC_SET_CHIP_OPTION_NOT_SUPPORTED = ZorMakeRc(VD_FILE_FALC, 968, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_FALC_GET_CHIP_OPTION_NOT_SUPPORTED = ZorMakeRc(VD_FILE_FALC, 974, ZOR_E_NOT_SUPPORTED);
// Robbed-bit access at the end of a T1 set-up with signalling mode 2: not yet provided here.
constexpr ZorRc VD_RC_FALC_ROB_BIT_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_FALC, 980, ZOR_E_NOT_IMPLEMENTED);

// --- Interrupt service, enable and texts ---------------------------------------------------------
// OnServeIrqs: IPC or GIS showed a chip that lost its configuration; nothing else was served.
constexpr ZorRc VD_RC_FALC_IRQ_CONFIGURATION = ZorMakeRc(VD_FILE_FALC, 1020, ZOR_E_UNEXPECTED);
// OnSyncEnable: no line mode was set up since the last open.
constexpr ZorRc VD_RC_FALC_ENABLE_NOT_SET_UP = ZorMakeRc(VD_FILE_FALC, 1040, FA_E_NOT_SET_UP);
// EventCode2String: a code outside 0-63.
constexpr ZorRc VD_RC_FALC_EVENT_CODE_UNKNOWN = ZorMakeRc(VD_FILE_FALC, 1060, FA_E_INVALID_EVENT_CODE);
// EventCode2String: neither T1 nor E1 set up.
constexpr ZorRc VD_RC_FALC_EVENT_TEXT_LI_MODE = ZorMakeRc(VD_FILE_FALC, 1066, FA_E_INVALID_LI_MODE);
// ResultCode2String: a reason above 55.
constexpr ZorRc VD_RC_FALC_TEXT_UNKNOWN_REASON = ZorMakeRc(VD_FILE_FALC, 1080, ZOR_E_FAIL);

// --- Line controls -------------------------------------------------------------------------------
constexpr ZorRc VD_RC_FALC_ALARM_ON_TYPE_INVALID = ZorMakeRc(VD_FILE_FALC, 1110, FA_E_INVALID_ALARM_TYPE);
constexpr ZorRc VD_RC_FALC_ALARM_OFF_TYPE_INVALID = ZorMakeRc(VD_FILE_FALC, 1116, FA_E_INVALID_ALARM_TYPE);
constexpr ZorRc VD_RC_FALC_LOOP_TYPE_INVALID = ZorMakeRc(VD_FILE_FALC, 1130, FA_E_INVALID_LOOP_MODE);
// ForceResync: neither T1 nor E1 set up.
constexpr ZorRc VD_RC_FALC_RESYNC_LI_MODE = ZorMakeRc(VD_FILE_FALC, 1150, FA_E_INVALID_LI_MODE);
// SetE1PrbsConfig: a sequence mode other than 0-2, or a second value other than 0 and 1.
constexpr ZorRc VD_RC_FALC_PRBS_MODE_INVALID = ZorMakeRc(VD_FILE_FALC, 1170, FA_E_INVALID_LI_MODE);
constexpr ZorRc VD_RC_FALC_PRBS_VALUE_INVALID = ZorMakeRc(VD_FILE_FALC, 1176, FA_E_INVALID_LI_MODE);

// --- Attributes ----------------------------------------------------------------------------------
constexpr ZorRc VD_RC_FALC_ATTR_TYPE_UNKNOWN = ZorMakeRc(VD_FILE_FALC, 1210, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_FALC_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_FALC, 1230, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC_ATTR_GET_UNKNOWN = ZorMakeRc(VD_FILE_FALC, 1234, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_FALC_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_FALC, 1250, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_FALC_ATTR_SET_UNKNOWN = ZorMakeRc(VD_FILE_FALC, 1254, ZOR_E_NOT_FOUND);
