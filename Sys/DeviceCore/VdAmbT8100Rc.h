// Failure codes made in VdAmbT8100's source file, one named constant per failing place. The lines
// are fixed values of the system; they do not follow later edits of the file.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// --- Clocks, events, register ports ------------------------------------------------------------------
// A clock source outside 0-17.
constexpr ZorRc VD_RC_T8100_CLOCK_SOURCE_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 365, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_EVENT_CODE_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 891, ZOR_E_INVALID_ARG);
// A port number of 4 or more (the register requests reach the four ports by number).
constexpr ZorRc VD_RC_T8100_PORT_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 2402, ZOR_E_INVALID_ARG);

// --- Connections ----------------------------------------------------------------------------------------
// The sink is connected to this source already.
constexpr ZorRc VD_RC_T8100_CONNECTION_EXISTS = ZorMakeRc(VD_FILE_AMB_T8100, 969, ZOR_E_UNEXPECTED);
// The sink is connected to another source; it is not moved without a disconnection first.
constexpr ZorRc VD_RC_T8100_SINK_CONNECTED_ELSEWHERE = ZorMakeRc(VD_FILE_AMB_T8100, 975, ZOR_E_UNEXPECTED);
// The sink's tag has no source although the source has a tag: the tables disagree.
constexpr ZorRc VD_RC_T8100_CONNECTION_TABLES_INCONSISTENT =
    ZorMakeRc(VD_FILE_AMB_T8100, 978, ZOR_E_UNEXPECTED);
// A source without a tag to a sink that another source feeds.
constexpr ZorRc VD_RC_T8100_SINK_HAS_A_SOURCE = ZorMakeRc(VD_FILE_AMB_T8100, 1004, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_T8100_NO_FREE_TAG = ZorMakeRc(VD_FILE_AMB_T8100, 1017, ZOR_E_OUT_OF_RESOURCES);
// A disconnection whose sink has no tag (while its source has one).
constexpr ZorRc VD_RC_T8100_DISCONNECT_SINK_HAS_NO_TAG = ZorMakeRc(VD_FILE_AMB_T8100, 1070, ZOR_E_UNEXPECTED);
// A disconnection that names a source the sink is not connected to: the tags differ, or the source
// has no tag while the sink's tag has a source.
constexpr ZorRc VD_RC_T8100_DISCONNECT_OTHER_TAG = ZorMakeRc(VD_FILE_AMB_T8100, 1080, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_T8100_DISCONNECT_SINK_HAS_A_SOURCE =
    ZorMakeRc(VD_FILE_AMB_T8100, 1088, ZOR_E_UNEXPECTED);
// Neither end of a disconnection has a tag.
constexpr ZorRc VD_RC_T8100_DISCONNECT_NO_TAGS = ZorMakeRc(VD_FILE_AMB_T8100, 1095, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_T8100_CONNECT_TIMESLOT_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 1697, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_CONNECT_HIGHWAY_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 1816, ZOR_E_INVALID_ARG);
// A CAM that a connection adds to has no free entry among its first CAM-size entries.
constexpr ZorRc VD_RC_T8100_CONNECT_CAM_FULL = ZorMakeRc(VD_FILE_AMB_T8100, 1830, ZOR_E_OUT_OF_RESOURCES);
constexpr ZorRc VD_RC_T8100_DISCONNECT_TIMESLOT_INVALID =
    ZorMakeRc(VD_FILE_AMB_T8100, 1852, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_DISCONNECT_HIGHWAY_INVALID =
    ZorMakeRc(VD_FILE_AMB_T8100, 1954, ZOR_E_INVALID_ARG);

// --- Pipes ------------------------------------------------------------------------------------------------
// A switch time slot carries 64 kbit/s; a pipe end takes exactly one.
constexpr ZorRc VD_RC_T8100_PIPE_CAPACITY_NOT_SUPPORTED =
    ZorMakeRc(VD_FILE_AMB_T8100, 1994, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_T8100_PIPE_HIGHWAY_NOT_SUPPORTED =
    ZorMakeRc(VD_FILE_AMB_T8100, 1998, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_T8100_PIPE_MASK_LENGTH_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 2002, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_PIPE_MASK_EMPTY = ZorMakeRc(VD_FILE_AMB_T8100, 2038, ZOR_E_NOT_SUPPORTED);
// No whole time slot of the stream is in the mask.
constexpr ZorRc VD_RC_T8100_PIPE_NO_TIMESLOT = ZorMakeRc(VD_FILE_AMB_T8100, 2049, ZOR_E_OUT_OF_RESOURCES);

// --- Constant bytes -------------------------------------------------------------------------------------
// A time slot above 127.
constexpr ZorRc VD_RC_T8100_CONST_TIMESLOT_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 2110, ZOR_E_INVALID_ARG);
// The chip sends constant bytes on its local outputs only.
constexpr ZorRc VD_RC_T8100_CONST_HBUS_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_AMB_T8100, 2123, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_T8100_CONST_HIGHWAY_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 2127, ZOR_E_INVALID_ARG);

// --- Debug dump -------------------------------------------------------------------------------------
// The chip stayed busy through every poll of a connection-memory read (first or second access);
// the reason is the time-out reason with the failure bit set.
constexpr ZorRc VD_RC_T8100_DUMP_DATA_BUSY_TIMEOUT = ZorMakeRc(VD_FILE_AMB_T8100, 2475, ZOR_S_TIMEOUT);
constexpr ZorRc VD_RC_T8100_DUMP_CONTROL_BUSY_TIMEOUT = ZorMakeRc(VD_FILE_AMB_T8100, 2494, ZOR_S_TIMEOUT);

// --- Attributes -------------------------------------------------------------------------------------
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_TYPE_UNKNOWN = ZorMakeRc(VD_FILE_AMB_T8100, 2939, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_GET_BUFFER_TOO_SMALL =
    ZorMakeRc(VD_FILE_AMB_T8100, 2969, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_GET_UNKNOWN = ZorMakeRc(VD_FILE_AMB_T8100, 3040, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_SET_BUFFER_TOO_SMALL =
    ZorMakeRc(VD_FILE_AMB_T8100, 3066, ZOR_E_INVALID_ARG);
// A rate other than 2048, 4096 or 8192 kbit/s.
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_RATE_INVALID = ZorMakeRc(VD_FILE_AMB_T8100, 3095, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_T8100_ATTRIBUTE_SET_UNKNOWN = ZorMakeRc(VD_FILE_AMB_T8100, 3176, ZOR_E_NOT_FOUND);
