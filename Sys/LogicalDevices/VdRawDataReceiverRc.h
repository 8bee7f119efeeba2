// Failure codes of the generic transparent-data receiver, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

constexpr ZorRc VD_RC_RAW_RX_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 62, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_NO_REASON_TEXT = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 71, ZOR_E_FAIL);
constexpr ZorRc VD_RC_RAW_RX_ATTR_TYPE_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 90, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_RAW_RX_ATTR_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 104, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 121, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_RAW_RX_SET_ATTR_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 134, ZOR_E_INVALID_ARG);
// Attribute 8 outside 16-65536: nothing changes.
constexpr ZorRc VD_RC_RAW_RX_SET_ATTR_RANGE = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 143, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_SET_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 153, ZOR_E_NOT_FOUND);
// The caller's buffer of a read cannot be locked.
constexpr ZorRc VD_RC_RAW_RX_READ_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 187, ZOR_E_FAIL);
// Connect: the wrong direction; a pipe without a time slot, a FIFO above the cap or beyond 32 bits;
// out of memory.
constexpr ZorRc VD_RC_RAW_RX_CONNECT_INTERFACE = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 231, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_CONNECT_NO_TIMESLOT =
    ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 240, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_CONNECT_FIFO_TOO_LARGE =
    ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 247, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_RX_CONNECT_NO_MEMORY =
    ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 256, ZOR_E_OUT_OF_MEMORY);
// A read while not connected.
constexpr ZorRc VD_RC_RAW_RX_READ_NO_FIFO = ZorMakeRc(VD_FILE_RAW_DATA_RECEIVER, 356, ZOR_E_UNEXPECTED);
