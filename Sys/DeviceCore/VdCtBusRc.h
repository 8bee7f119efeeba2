// Failure codes of the CT bus device, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Attribute type: an id that the CT bus does not have.
constexpr ZorRc VD_RC_CT_BUS_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_CT_BUS, 204, ZOR_E_NOT_FOUND);
// Attribute value: an area smaller than 4 bytes.
constexpr ZorRc VD_RC_CT_BUS_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_CT_BUS, 234, ZOR_E_INVALID_ARG);
// Attribute value: an id that the CT bus does not have.
constexpr ZorRc VD_RC_CT_BUS_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_CT_BUS, 249, ZOR_E_NOT_FOUND);
// Attribute write: a value smaller than 4 bytes.
constexpr ZorRc VD_RC_CT_BUS_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_CT_BUS, 275, ZOR_E_INVALID_ARG);
// Attribute write: an id that the CT bus does not have.
constexpr ZorRc VD_RC_CT_BUS_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_CT_BUS, 316, ZOR_E_NOT_FOUND);
// Board connection: the handle names a board (connecting is not supported).
constexpr ZorRc VD_RC_CT_BUS_CONNECT_BOARD_FOUND = ZorMakeRc(VD_FILE_CT_BUS, 363, ZOR_E_INVALID_HANDLE);
// Board connection: the handle names no object.
constexpr ZorRc VD_RC_CT_BUS_CONNECT_BOARD_UNKNOWN = ZorMakeRc(VD_FILE_CT_BUS, 367, ZOR_E_INVALID_HANDLE);
// The CT-bus time-slot table does not exist (no root device).
constexpr ZorRc VD_RC_CT_BUS_NO_TABLE = ZorMakeRc(VD_FILE_CT_BUS, 140, ZOR_E_NOT_INITIALIZED);
