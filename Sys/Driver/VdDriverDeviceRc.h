// Failure codes of the root device and its CT-bus time-slot table, one named constant per failing
// place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Start: a CT bus cannot be created.
constexpr ZorRc VD_RC_ROOT_CT_BUS_CREATE_FAILED = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 174, ZOR_E_FAIL);
// Start: no memory for the CT-bus time-slot table.
constexpr ZorRc VD_RC_ROOT_CT_TABLE_NO_MEMORY = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 160, ZOR_E_OUT_OF_MEMORY);
// Start: a CT bus cannot be registered as a child.
constexpr ZorRc VD_RC_ROOT_CT_BUS_REGISTER_FAILED = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 181, ZOR_E_FAIL);
// Attribute type: an id that the root device does not have.
constexpr ZorRc VD_RC_ROOT_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 231, ZOR_E_NOT_FOUND);
// Attribute value: an area smaller than 4 bytes.
constexpr ZorRc VD_RC_ROOT_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 255, ZOR_E_INVALID_ARG);
// Attribute 8: an area smaller than the version text.
constexpr ZorRc VD_RC_ROOT_ATTR_GET_TEXT_SMALL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 259, ZOR_E_INVALID_ARG);
// Attribute 9: an area smaller than the version record.
constexpr ZorRc VD_RC_ROOT_ATTR_GET_RECORD_SMALL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 264, ZOR_E_INVALID_ARG);
// Attribute value: an id that the root device does not have.
constexpr ZorRc VD_RC_ROOT_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 278, ZOR_E_NOT_FOUND);
// Attribute write: a value smaller than 4 bytes.
constexpr ZorRc VD_RC_ROOT_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 301, ZOR_E_INVALID_ARG);
// Attribute write: a read-only or unknown id.
constexpr ZorRc VD_RC_ROOT_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 313, ZOR_E_NOT_FOUND);
// Handle registration: no object.
constexpr ZorRc VD_RC_ROOT_REGISTER_NULL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 422, ZOR_E_INVALID_ARG);
// Handle registration: the object has a handle already.
constexpr ZorRc VD_RC_ROOT_REGISTER_TWICE = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 431, ZOR_E_ALREADY_EXISTS);
// Handle registration: 65536 objects have handles.
constexpr ZorRc VD_RC_ROOT_REGISTER_TABLE_FULL =
    ZorMakeRc(VD_FILE_DRIVER_DEVICE, 461, ZOR_E_OUT_OF_RESOURCES);
// Handle unregistration: no object.
constexpr ZorRc VD_RC_ROOT_UNREGISTER_NULL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 528, ZOR_E_INVALID_ARG);
// Handle unregistration: the kind of the object's handle is not 1 to 6.
constexpr ZorRc VD_RC_ROOT_UNREGISTER_BAD_KIND = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 534, ZOR_E_INVALID_HANDLE);
// Handle unregistration: the slot lies beyond the table.
constexpr ZorRc VD_RC_ROOT_UNREGISTER_BAD_SLOT = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 541, ZOR_E_INVALID_HANDLE);
// CT-bus table: make available outside the table.
constexpr ZorRc VD_RC_ROOT_CT_AVAILABLE_BAD_INDEX = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2060, ZOR_E_INVALID_ARG);
// CT-bus table: make available of an entry that a pipe holds.
constexpr ZorRc VD_RC_ROOT_CT_AVAILABLE_IN_USE = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2057, ZOR_E_IN_USE);
// CT-bus table: make unavailable outside the table.
constexpr ZorRc VD_RC_ROOT_CT_UNAVAILABLE_BAD_INDEX =
    ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2090, ZOR_E_INVALID_ARG);
// CT-bus table: make unavailable of an entry that a pipe holds.
constexpr ZorRc VD_RC_ROOT_CT_UNAVAILABLE_IN_USE = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2087, ZOR_E_IN_USE);
// CT-bus table: the list does not fit the caller's array.
constexpr ZorRc VD_RC_ROOT_CT_LIST_TOO_SMALL = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2118, ZOR_E_BUFFER_TO_SMALL);
// CT-bus table: the list has no array.
constexpr ZorRc VD_RC_ROOT_CT_LIST_NO_ARRAY = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2104, ZOR_E_INVALID_POINTER);
// CT-bus table: a bus number outside 0-15 (or no table).
constexpr ZorRc VD_RC_ROOT_CT_BAD_BUS = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2030, ZOR_E_INVALID_ARG);
// CT-bus table: an owner value that marks no pipe (0 or -1).
constexpr ZorRc VD_RC_ROOT_CT_BAD_OWNER = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2036, ZOR_E_INVALID_ARG);
// CT-bus table: a new shape with more highways or time slots than the table.
constexpr ZorRc VD_RC_ROOT_CT_RESHAPE_TOO_LARGE = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2140, ZOR_E_INVALID_ARG);
// CT-bus table: a new shape while a pipe holds an entry of the bus.
constexpr ZorRc VD_RC_ROOT_CT_RESHAPE_IN_USE = ZorMakeRc(VD_FILE_DRIVER_DEVICE, 2146, ZOR_E_IN_USE);
