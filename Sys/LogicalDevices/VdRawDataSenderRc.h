// Failure codes of the generic transparent-data sender, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"
#include "Sys/LogicalDevices/VdRawDataSender.h"

constexpr ZorRc VD_RC_RAW_TX_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 66, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_NO_REASON_TEXT = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 87, ZOR_E_FAIL);
constexpr ZorRc VD_RC_RAW_TX_ATTR_TYPE_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 101, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_RAW_TX_ATTR_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 117, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 121, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_RAW_TX_SET_ATTR_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 136, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_SET_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 140, ZOR_E_NOT_FOUND);
// Send requests: empty, above 2048 octets, the caller's data not readable.
constexpr ZorRc VD_RC_RAW_TX_SEND_EMPTY = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 176, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_SEND_TOO_LONG =
    ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 180, VD_RAW_TX_REASON_TOO_LONG);
constexpr ZorRc VD_RC_RAW_TX_SEND_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 188, ZOR_E_FAIL);
// A queued request above 2048 octets (the request refuses them first).
constexpr ZorRc VD_RC_RAW_TX_START_NOT_CONNECTED =
    ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 228, ZOR_E_NOT_CONNECTED);
constexpr ZorRc VD_RC_RAW_TX_START_TOO_LONG =
    ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 232, VD_RAW_TX_REASON_TOO_LONG);
// Connect: the wrong direction, a pipe without time slots, a host packet size of other than 4
// bytes or below one unit, out of memory.
constexpr ZorRc VD_RC_RAW_TX_CONNECT_INTERFACE = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 300, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_CONNECT_NO_TIMESLOT = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 316, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_CONNECT_PACKET_SIZE_CB =
    ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 329, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_RAW_TX_CONNECT_PACKET_TOO_SMALL =
    ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 335, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_RAW_TX_CONNECT_NO_RING = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 345, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_RAW_TX_CONNECT_NO_BUFFER = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 352, ZOR_E_OUT_OF_MEMORY);
// A packet notification while not connected.
constexpr ZorRc VD_RC_RAW_TX_TAKEN_NO_RING = ZorMakeRc(VD_FILE_RAW_DATA_SENDER, 400, ZOR_E_UNEXPECTED);
