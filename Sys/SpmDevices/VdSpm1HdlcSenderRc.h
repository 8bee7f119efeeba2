// Failure codes of the HDLC sender on a signal processor, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"
#include "Sys/DeviceCore/VdHdlcSenderRc.h"

// Attributes: a buffer smaller than 4 bytes; an id the sender does not have.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_ATTR_BUFFER = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 21, ZOR_E_NOT_FOUND);
// Init: an FCS type other than 0 or 1; a time fill outside 1-65535; FCS-32; a fill other than 1 or 2.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_FCS_TYPE = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 30, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_TIME_FILL = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 31, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_FCS32 = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 32, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_FILL = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 33, ZOR_E_INVALID_ARG);
// A firmware result word whose low byte is 0 although the word is not.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_FIRMWARE = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 40, ZOR_E_FAIL);
// The lines of the firmware's own failures, of a command and of the ping-pong size reply; their
// reason is the result word's low byte.
constexpr uint32_t VD_SPM1_HDLC_TX_FIRMWARE_FAILURE_LINE = 41;
constexpr uint32_t VD_SPM1_HDLC_TX_PINGPONG_FAILURE_LINE = 53;
// Connect: an interface other than 0 or 1; more than 32 time-slot bytes; the buffer-size reply
// not of two words.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_INTERFACE = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 50, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_MASK = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 51, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_PINGPONG_REPLY =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 52, ZOR_E_CALL_FAILED);
// Requests: the device or its host does not work; no ping-pong buffer to send frames through;
// a signal unit larger than the buffer; too long for the request's data area; the caller's
// data not usable (also none).
constexpr ZorRc VD_RC_SPM1_HDLC_TX_NOT_WORKING = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 60, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_NO_PINGPONG = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 61, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_MSU_PINGPONG = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 62, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_TOO_LONG =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 63, VD_HDLC_REASON_FRAME_TOO_LONG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_DATA = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 64, ZOR_E_FAIL);
// Starting a request: an unknown code; a frame, repeated frame or signal unit too long (also
// against the ping-pong buffer); no ping-pong buffer; FCS-32 for a signal unit; the device not
// working; a frame still with the firmware.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_CODE = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 70, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_TOO_LONG =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 71, VD_HDLC_REASON_FRAME_TOO_LONG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_REPEAT_TOO_LONG =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 72, VD_HDLC_REASON_FRAME_TOO_LONG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_MSU_TOO_LONG =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 73, VD_HDLC_REASON_FRAME_TOO_LONG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_NO_PINGPONG =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 74, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_FCS_TYPE =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 75, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_NOT_WORKING =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 76, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_SPM1_HDLC_TX_START_BUSY =
    ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 77, VD_HDLC_REASON_TX_BUSY);
// The host processor is gone.
constexpr ZorRc VD_RC_SPM1_HDLC_TX_NO_HOST = ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, 80, ZOR_E_NOT_WORKING);
