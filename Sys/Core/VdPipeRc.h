// Failure codes of the pipe, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Attribute value: an area smaller than 4 bytes.
constexpr ZorRc VD_RC_PIPE_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_PIPE, 215, ZOR_E_INVALID_ARG);
// Attribute type: an id that the pipe does not have.
constexpr ZorRc VD_RC_PIPE_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_PIPE, 262, ZOR_E_NOT_FOUND);
// Attribute value: an id that the pipe does not have.
constexpr ZorRc VD_RC_PIPE_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_PIPE, 292, ZOR_E_NOT_FOUND);
// Attribute write: a value smaller than 4 bytes.
constexpr ZorRc VD_RC_PIPE_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_PIPE, 316, ZOR_E_INVALID_ARG);
// Attribute write: a read-only or unknown id.
constexpr ZorRc VD_RC_PIPE_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_PIPE, 328, ZOR_E_NOT_FOUND);
// Connecting an end that is connected already.
constexpr ZorRc VD_RC_PIPE_END_CONNECTED = ZorMakeRc(VD_FILE_PIPE, 360, ZOR_E_NOT_CONNECTED);
// An end number other than 0 or 1, or no device or mask.
constexpr ZorRc VD_RC_PIPE_BAD_END = ZorMakeRc(VD_FILE_PIPE, 366, ZOR_E_INVALID_ARG);
// Disconnecting an end whose device does not exist.
constexpr ZorRc VD_RC_PIPE_DISCONNECT_NO_DEVICE = ZorMakeRc(VD_FILE_PIPE, 430, ZOR_E_NOT_CONNECTED);
// Cross-connection: the device at end 0 is missing.
constexpr ZorRc VD_RC_PIPE_XCONNECT_NO_FROM_DEVICE = ZorMakeRc(VD_FILE_PIPE, 452, ZOR_E_FAIL);
// Cross-connection: the device at end 1 is missing.
constexpr ZorRc VD_RC_PIPE_XCONNECT_NO_TO_DEVICE = ZorMakeRc(VD_FILE_PIPE, 459, ZOR_E_FAIL);
// Cross-connection between two boards of which one is a PCMCIA board.
constexpr ZorRc VD_RC_PIPE_XCONNECT_PCMCIA = ZorMakeRc(VD_FILE_PIPE, 476, ZOR_E_NOT_SUPPORTED);
// Cross-connection: a board that is cabled to no CT bus.
constexpr ZorRc VD_RC_PIPE_XCONNECT_NO_CT_BUS = ZorMakeRc(VD_FILE_PIPE, 481, ZOR_E_FAIL);
// Cross-connection: the boards are cabled to different CT buses.
constexpr ZorRc VD_RC_PIPE_XCONNECT_OTHER_CT_BUS = ZorMakeRc(VD_FILE_PIPE, 485, ZOR_E_FAIL);
// Cross-connection: the to end has fewer time slots than the from end.
constexpr ZorRc VD_RC_PIPE_XCONNECT_CAPACITY_MISMATCH = ZorMakeRc(VD_FILE_PIPE, 510, ZOR_E_FAIL);
// Cross-connection: no CT-bus time slot is left for a pair.
constexpr ZorRc VD_RC_PIPE_XCONNECT_NONE_LEFT = ZorMakeRc(VD_FILE_PIPE, 540, ZOR_E_OUT_OF_RESOURCES);
// Cross-connection on one board that is no PCMCIA board.
constexpr ZorRc VD_RC_PIPE_XCONNECT_BOARD_UNSUPPORTED = ZorMakeRc(VD_FILE_PIPE, 626, ZOR_E_FAIL);
// Cross-connection on one board that is no PCMCIA board, with an empty mask.
constexpr ZorRc VD_RC_PIPE_XCONNECT_EMPTY_MASK = ZorMakeRc(VD_FILE_PIPE, 640, ZOR_E_FAIL);
// Undoing a cross-connection: the device at end 0 is missing.
constexpr ZorRc VD_RC_PIPE_UNDO_NO_FROM_DEVICE = ZorMakeRc(VD_FILE_PIPE, 665, ZOR_E_FAIL);
// Undoing a cross-connection: the device at end 1 is missing.
constexpr ZorRc VD_RC_PIPE_UNDO_NO_TO_DEVICE = ZorMakeRc(VD_FILE_PIPE, 672, ZOR_E_FAIL);
// Undoing a cross-connection between two boards of which one is a PCMCIA board.
constexpr ZorRc VD_RC_PIPE_UNDO_PCMCIA = ZorMakeRc(VD_FILE_PIPE, 687, ZOR_E_NOT_SUPPORTED);
// Undoing a cross-connection: a board that is cabled to no CT bus.
constexpr ZorRc VD_RC_PIPE_UNDO_NO_CT_BUS = ZorMakeRc(VD_FILE_PIPE, 694, ZOR_E_FAIL);
// Undoing a cross-connection: the to end has fewer time slots than the from end.
constexpr ZorRc VD_RC_PIPE_UNDO_CAPACITY_MISMATCH = ZorMakeRc(VD_FILE_PIPE, 717, ZOR_E_FAIL);
// Undoing a cross-connection on one board that is no PCMCIA board.
constexpr ZorRc VD_RC_PIPE_UNDO_BOARD_UNSUPPORTED = ZorMakeRc(VD_FILE_PIPE, 836, ZOR_E_FAIL);
// Undoing a cross-connection on one board that is no PCMCIA board, with an empty mask.
constexpr ZorRc VD_RC_PIPE_UNDO_EMPTY_MASK = ZorMakeRc(VD_FILE_PIPE, 874, ZOR_E_FAIL);
// Enable or disable: the device of an end is missing.
constexpr ZorRc VD_RC_PIPE_ENABLE_NO_END_DEVICE = ZorMakeRc(VD_FILE_PIPE, 905, ZOR_E_NOT_CONNECTED);
// The CT-bus time-slot table does not exist (no root device).
constexpr ZorRc VD_RC_PIPE_NO_CT_BUS_TABLE = ZorMakeRc(VD_FILE_PIPE, 930, ZOR_E_NOT_INITIALIZED);
// Attribute 18: no memory for the list.
constexpr ZorRc VD_RC_PIPE_ATTR_NO_MEMORY = ZorMakeRc(VD_FILE_PIPE, 951, ZOR_E_OUT_OF_MEMORY);
