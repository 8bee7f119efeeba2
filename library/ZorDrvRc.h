// Failure codes of the core family (ZorDrv functions), one named constant per failing place.
#pragma once

#include "library/ZorLibSourceFile.h"

constexpr uint32_t ZOR_LIB_CORE = ZOR_LIB_FILE_CORE;

// Connection.
constexpr ZorRc ZOR_RC_DRV_CONNECT_OPEN_FAILED = ZorMakeRc(ZOR_LIB_CORE, 92, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_GET_HANDLE_NOT_CONNECTED = ZorMakeRc(ZOR_LIB_CORE, 405, ZOR_E_NOT_INITIALIZED);

// The library's own attributes (handle -2).
constexpr ZorRc ZOR_RC_DRV_SELF_TYPE_UNKNOWN_ID = ZorMakeRc(ZOR_LIB_CORE, 199, ZOR_E_NOT_FOUND);
constexpr ZorRc ZOR_RC_DRV_SELF_VALUE_BUFFER_TOO_SMALL = ZorMakeRc(ZOR_LIB_CORE, 277, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_SELF_VERSION_TEXT_TOO_SMALL = ZorMakeRc(ZOR_LIB_CORE, 281, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_SELF_VERSION_TOO_SMALL = ZorMakeRc(ZOR_LIB_CORE, 286, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_SELF_FILE_NAME_TOO_SMALL = ZorMakeRc(ZOR_LIB_CORE, 300, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_SELF_VALUE_UNKNOWN_ID = ZorMakeRc(ZOR_LIB_CORE, 305, ZOR_E_NOT_FOUND);

// Attribute values sent to the driver: sizes above the value limit, or no memory for the record.
constexpr ZorRc ZOR_RC_DRV_GET_VALUE_TOO_LONG = ZorMakeRc(ZOR_LIB_CORE, 320, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_GET_VALUE_NO_MEMORY = ZorMakeRc(ZOR_LIB_CORE, 323, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc ZOR_RC_DRV_SET_VALUE_TOO_LONG = ZorMakeRc(ZOR_LIB_CORE, 350, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_SET_VALUE_NO_MEMORY = ZorMakeRc(ZOR_LIB_CORE, 353, ZOR_E_OUT_OF_MEMORY);

// Devices: local handle checks, and the one code of every failed creation.
constexpr ZorRc ZOR_RC_DRV_CREATE_LOGICAL_BAD_HOST = ZorMakeRc(ZOR_LIB_CORE, 506, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CREATE_LOGICAL_FAILED = ZorMakeRc(ZOR_LIB_CORE, 515, ZOR_E_NOT_FOUND);
constexpr ZorRc ZOR_RC_DRV_ENABLE_BAD_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 538, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_DISABLE_BAD_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 561, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_GET_STATE_DRIVER_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 584, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_RESET_DRIVER_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 607, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CLOSE_BAD_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 828, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_POLL_BAD_HANDLE = ZorMakeRc(ZOR_LIB_CORE, 849, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CANCEL_TASK_NOT_IMPLEMENTED = ZorMakeRc(ZOR_LIB_CORE, 1316, ZOR_E_NOT_IMPLEMENTED);

// Connections.
constexpr ZorRc ZOR_RC_DRV_CONNECT_PIPE_BAD_PIPE = ZorMakeRc(ZOR_LIB_CORE, 657, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CONNECT_PIPE_BAD_DEVICE = ZorMakeRc(ZOR_LIB_CORE, 661, ZOR_E_INVALID_HANDLE);
// The mask is longer than the request's 512-byte mask area.
constexpr ZorRc ZOR_RC_DRV_CONNECT_PIPE_MASK_TOO_LONG = ZorMakeRc(ZOR_LIB_CORE, 665, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_DISCONNECT_PIPE_BAD_PIPE = ZorMakeRc(ZOR_LIB_CORE, 694, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_A = ZorMakeRc(ZOR_LIB_CORE, 738, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_B = ZorMakeRc(ZOR_LIB_CORE, 742, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CONNECT_BOARD_BAD_A = ZorMakeRc(ZOR_LIB_CORE, 764, ZOR_E_INVALID_HANDLE);
constexpr ZorRc ZOR_RC_DRV_CONNECT_BOARD_BAD_B = ZorMakeRc(ZOR_LIB_CORE, 768, ZOR_E_INVALID_HANDLE);

// User events and waits.
constexpr ZorRc ZOR_RC_DRV_CREATE_EVENT_TOO_MANY = ZorMakeRc(ZOR_LIB_CORE, 901, ZOR_E_OUT_OF_RESOURCES);
constexpr ZorRc ZOR_RC_DRV_CREATE_EVENT_FAILED = ZorMakeRc(ZOR_LIB_CORE, 915, ZOR_E_FAIL);
// Setting the event failed, or the number names no user event.
constexpr ZorRc ZOR_RC_DRV_SIGNAL_EVENT_FAILED = ZorMakeRc(ZOR_LIB_CORE, 972, ZOR_E_FAIL);
// The number names no user event.
constexpr ZorRc ZOR_RC_DRV_CLOSE_EVENT_BAD_INDEX = ZorMakeRc(ZOR_LIB_CORE, 990, ZOR_E_INVALID_ARG);
constexpr ZorRc ZOR_RC_DRV_WAIT_SINGLE_ABANDONED = ZorMakeRc(ZOR_LIB_CORE, 1173, ZOR_E_INVALID_HANDLE);
// The wait failed, or the number names no user event.
constexpr ZorRc ZOR_RC_DRV_WAIT_SINGLE_FAILED = ZorMakeRc(ZOR_LIB_CORE, 1179, ZOR_E_FAIL);
constexpr ZorRc ZOR_RC_DRV_WAIT_MULTIPLE_ABANDONED = ZorMakeRc(ZOR_LIB_CORE, 1235, ZOR_E_INVALID_HANDLE);
// The wait failed, a number names no user event, or the count is outside 1-64.
constexpr ZorRc ZOR_RC_DRV_WAIT_MULTIPLE_FAILED = ZorMakeRc(ZOR_LIB_CORE, 1244, ZOR_E_FAIL);
