// Failure codes of the HDLC receiver on a signal processor, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The frame FIFO could not be made.
constexpr ZorRc VD_RC_SPM1_HDLC_RX_NO_FIFO = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 20, ZOR_E_OUT_OF_MEMORY);
// Init: an FCS type other than 0 or 1; FCS-32; an inter-frame fill other than 1 or 2.
constexpr ZorRc VD_RC_SPM1_HDLC_RX_FCS_TYPE = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 30, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_RX_FCS32 = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 31, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_SPM1_HDLC_RX_FILL = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 32, ZOR_E_INVALID_ARG);
// A non-zero firmware result word.
constexpr ZorRc VD_RC_SPM1_HDLC_RX_FIRMWARE = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 40, ZOR_E_FAIL);
// The connect record: an interface other than 0 or 1; more than 32 time-slot bytes.
constexpr ZorRc VD_RC_SPM1_HDLC_RX_INTERFACE = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 50, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_RX_MASK = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 51, ZOR_E_INVALID_ARG);
// The SS7 status reply: not 11 words; a non-zero result word.
constexpr ZorRc VD_RC_SPM1_HDLC_RX_SS7_SIZE = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 60, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_SPM1_HDLC_RX_SS7_FAILED = ZorMakeRc(VD_FILE_SPM1_HDLC_RECEIVER, 61, ZOR_E_FAIL);
