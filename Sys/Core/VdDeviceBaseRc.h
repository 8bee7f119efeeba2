// Failure codes made by the device base's own operations (opening, closing, the object tree,
// attributes, request paths and the base requests), one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Open of a device that is open already, whoever asks.
constexpr ZorRc VD_RC_DEVICE_OPEN_IN_USE = ZorMakeRc(VD_FILE_DEVICE, 371, ZOR_E_IN_USE);
// Close while an event queue still has devices attached.
constexpr ZorRc VD_RC_DEVICE_CLOSE_NOT_ALLOWED = ZorMakeRc(VD_FILE_DEVICE, 438, ZOR_E_IN_USE);
// Close: no memory for the list of children to close.
constexpr ZorRc VD_RC_DEVICE_CLOSE_NO_MEMORY = ZorMakeRc(VD_FILE_DEVICE, 445, ZOR_E_OUT_OF_MEMORY);
// Enumeration of child types: index not below the number of types.
constexpr ZorRc VD_RC_DEVICE_ENUM_TYPE_INDEX = ZorMakeRc(VD_FILE_DEVICE, 593, ZOR_E_NOT_FOUND);
// Enumeration of children: index not below the number of children of the type.
constexpr ZorRc VD_RC_DEVICE_ENUM_CHILD_INDEX = ZorMakeRc(VD_FILE_DEVICE, 635, ZOR_E_NOT_FOUND);
// Enumeration of children: no child of that type.
constexpr ZorRc VD_RC_DEVICE_ENUM_NO_TYPE = ZorMakeRc(VD_FILE_DEVICE, 640, ZOR_E_NOT_FOUND);
// Request path index not 0-2.
constexpr ZorRc VD_RC_DEVICE_IRP_BAD_PATH = ZorMakeRc(VD_FILE_DEVICE, 806, ZOR_E_INVALID_ARG);
// Request path full.
constexpr ZorRc VD_RC_DEVICE_IRP_QUEUE_FULL = ZorMakeRc(VD_FILE_DEVICE, 813, ZOR_E_BUSY);
// Request data larger than VD_IOBUFFER_CB (or data missing).
constexpr ZorRc VD_RC_DEVICE_IRP_DATA_TOO_LARGE = ZorMakeRc(VD_FILE_DEVICE, 818, ZOR_E_INVALID_ARG);
// No memory for a queue node.
constexpr ZorRc VD_RC_DEVICE_IRP_NO_MEMORY = ZorMakeRc(VD_FILE_DEVICE, 824, ZOR_E_OUT_OF_MEMORY);
// Synchronised call with an unknown code.
constexpr ZorRc VD_RC_DEVICE_SYNC_CALL_UNKNOWN_CODE = ZorMakeRc(VD_FILE_DEVICE, 977, ZOR_E_INVALID_ARG);
// Child look-up: no child of that type and instance.
constexpr ZorRc VD_RC_DEVICE_CHILD_NOT_FOUND = ZorMakeRc(VD_FILE_DEVICE, 1265, ZOR_E_NOT_FOUND);
// A request that the device's classes do not handle (written into the reply's last word).
constexpr ZorRc VD_RC_DEVICE_UNSUPPORTED_REQUEST = ZorMakeRc(VD_FILE_DEVICE, 1480, ZOR_E_NOT_SUPPORTED);
// Attribute type: an id that the device does not have.
constexpr ZorRc VD_RC_DEVICE_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_DEVICE, 1611, ZOR_E_NOT_FOUND);
// Attribute value: an area smaller than 4 bytes.
constexpr ZorRc VD_RC_DEVICE_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_DEVICE, 1630, ZOR_E_INVALID_ARG);
// Attribute 1 of a device that has no board.
constexpr ZorRc VD_RC_DEVICE_ATTR_GET_NO_BOARD = ZorMakeRc(VD_FILE_DEVICE, 1635, ZOR_E_NOT_FOUND);
// Attribute 0 of a device that has no parent.
constexpr ZorRc VD_RC_DEVICE_ATTR_GET_NO_PARENT = ZorMakeRc(VD_FILE_DEVICE, 1641, ZOR_E_NOT_FOUND);
// Attribute value: an id that the device does not have.
constexpr ZorRc VD_RC_DEVICE_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DEVICE, 1665, ZOR_E_NOT_FOUND);
// Attribute write: a value smaller than 4 bytes.
constexpr ZorRc VD_RC_DEVICE_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_DEVICE, 1685, ZOR_E_INVALID_ARG);
// Attribute write: a read-only or unknown id.
constexpr ZorRc VD_RC_DEVICE_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DEVICE, 1702, ZOR_E_NOT_FOUND);
// Attribute-value request: the value area is larger than the reply carries.
constexpr ZorRc VD_RC_DEVICE_ATTR_REQUEST_GET_TOO_LARGE = ZorMakeRc(VD_FILE_DEVICE, 1725, ZOR_E_INVALID_ARG);
// Attribute-write request: the value size is larger than the request carries.
constexpr ZorRc VD_RC_DEVICE_ATTR_REQUEST_SET_TOO_LARGE = ZorMakeRc(VD_FILE_DEVICE, 1745, ZOR_E_INVALID_ARG);
// The base dump knows no command.
constexpr ZorRc VD_RC_DEVICE_DBG_DUMP_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DEVICE, 1840, ZOR_E_NOT_IMPLEMENTED);

// Made by the inline members of VdDevice's header.
// The base class has no event texts.
constexpr ZorRc VD_RC_DEVICE_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_DEVICE_HEADER, 983, ZOR_E_NOT_SUPPORTED);
// The base class has no interrupt service.
constexpr ZorRc VD_RC_DEVICE_SERVE_IRQS_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DEVICE_HEADER, 499, ZOR_E_NOT_IMPLEMENTED);
// Only the root device closes the objects of an owner.
constexpr ZorRc VD_RC_DEVICE_CLOSE_OWNED_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DEVICE_HEADER, 522, ZOR_E_NOT_IMPLEMENTED);
