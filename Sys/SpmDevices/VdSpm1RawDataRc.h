// Failure codes of the firmware's transparent-data receiver and sender, one named constant per
// failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The receiver: texts, attributes.
constexpr ZorRc VD_RC_SPM_RAW_RX_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_RX_NO_REASON_TEXT = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_TYPE_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 22, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_GET_SMALL =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 23, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_GET_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 24, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_SET_SMALL =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 25, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_SET_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 26, ZOR_E_NOT_FOUND);
// Attribute 8 outside 16-65536: nothing changes.
constexpr ZorRc VD_RC_SPM_RAW_RX_ATTR_SET_RANGE =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 27, ZOR_E_INVALID_ARG);
// Connect: a pipe without a time slot, a FIFO above the cap or beyond 32 bits; out of memory.
constexpr ZorRc VD_RC_SPM_RAW_RX_CONNECT_NO_TIMESLOT =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 30, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_RX_CONNECT_FIFO_TOO_LARGE =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 31, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_RX_CONNECT_NO_MEMORY =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 32, ZOR_E_OUT_OF_MEMORY);
// A read while not connected; a read whose buffer cannot be locked.
constexpr ZorRc VD_RC_SPM_RAW_RX_READ_NO_FIFO =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 40, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_SPM_RAW_RX_READ_BUFFER = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_RECEIVER, 41, ZOR_E_FAIL);

// The sender: texts, attributes.
constexpr ZorRc VD_RC_SPM_RAW_TX_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_TX_NO_REASON_TEXT = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 21, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_RAW_TX_ATTR_TYPE_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 22, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_SPM_RAW_TX_ATTR_GET_SMALL =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 23, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_TX_ATTR_GET_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 24, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_SPM_RAW_TX_ATTR_SET_SMALL =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 25, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_TX_ATTR_SET_UNKNOWN =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 26, ZOR_E_NOT_FOUND);
// Connect: the buffer-size reply of the wrong size.
constexpr ZorRc VD_RC_SPM_RAW_TX_CONNECT_REPLY_SIZE =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 30, ZOR_E_CALL_FAILED);
// Send requests: no buffer size yet, above 2048 octets, the caller's data not readable.
constexpr ZorRc VD_RC_SPM_RAW_TX_SEND_NO_BUFFER_SIZE =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 40, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_RAW_TX_SEND_TOO_LONG = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 41, 30);
constexpr ZorRc VD_RC_SPM_RAW_TX_SEND_BUFFER = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 42, ZOR_E_FAIL);
// A queued request above 2048 octets or while the buffer size is 0 (the send request refuses both).
constexpr ZorRc VD_RC_SPM_RAW_TX_START_TOO_LONG = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 50, 30);
constexpr ZorRc VD_RC_SPM_RAW_TX_START_NO_BUFFER_SIZE =
    ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 51, ZOR_E_INVALID_ARG);
// A 138 without a host.
constexpr ZorRc VD_RC_SPM_RAW_TX_NO_HOST = ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 60, ZOR_E_UNEXPECTED);
