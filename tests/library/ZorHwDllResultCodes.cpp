// Named result codes of the API library: the core family (file 106), the transport (134) and the
// console window (112).
#include "library/ZorDrvRc.h"
#include "library/ZorLibConsoleRc.h"
#include "library/ZorLibTransportRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Pins the numeric parts of the library's named result codes by listing each constant beside three
// numbers. The rows form three groups, and within a group the first number is the same throughout.
// The second number is different in every row of its group, while the third repeats across rows. A
// constant that is renumbered in its header needs the same change here.
ZOR_RESULT_CODE_ROWS(ZorHwDllCore, ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_OPEN_FAILED, 106, 92, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_GET_HANDLE_NOT_CONNECTED, 106, 405, 22),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_TYPE_UNKNOWN_ID, 106, 199, 16),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_VALUE_BUFFER_TOO_SMALL, 106, 277, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_VERSION_TEXT_TOO_SMALL, 106, 281, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_VERSION_TOO_SMALL, 106, 286, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_FILE_NAME_TOO_SMALL, 106, 300, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_SELF_VALUE_UNKNOWN_ID, 106, 305, 16),
                     ZOR_RC_ROW(ZOR_RC_DRV_GET_VALUE_TOO_LONG, 106, 320, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_GET_VALUE_NO_MEMORY, 106, 323, 7),
                     ZOR_RC_ROW(ZOR_RC_DRV_SET_VALUE_TOO_LONG, 106, 350, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_SET_VALUE_NO_MEMORY, 106, 353, 7),
                     ZOR_RC_ROW(ZOR_RC_DRV_CREATE_LOGICAL_BAD_HOST, 106, 506, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CREATE_LOGICAL_FAILED, 106, 515, 16),
                     ZOR_RC_ROW(ZOR_RC_DRV_ENABLE_BAD_HANDLE, 106, 538, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_DISABLE_BAD_HANDLE, 106, 561, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_GET_STATE_DRIVER_HANDLE, 106, 584, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_RESET_DRIVER_HANDLE, 106, 607, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CLOSE_BAD_HANDLE, 106, 828, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_POLL_BAD_HANDLE, 106, 849, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CANCEL_TASK_NOT_IMPLEMENTED, 106, 1316, 6),
                     ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_PIPE_BAD_PIPE, 106, 657, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_PIPE_BAD_DEVICE, 106, 661, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_PIPE_MASK_TOO_LONG, 106, 665, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_DISCONNECT_PIPE_BAD_PIPE, 106, 694, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_A, 106, 738, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_B, 106, 742, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_BOARD_BAD_A, 106, 764, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CONNECT_BOARD_BAD_B, 106, 768, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_CREATE_EVENT_TOO_MANY, 106, 901, 8),
                     ZOR_RC_ROW(ZOR_RC_DRV_CREATE_EVENT_FAILED, 106, 915, 13),
                     ZOR_RC_ROW(ZOR_RC_DRV_SIGNAL_EVENT_FAILED, 106, 972, 13),
                     ZOR_RC_ROW(ZOR_RC_DRV_CLOSE_EVENT_BAD_INDEX, 106, 990, 9),
                     ZOR_RC_ROW(ZOR_RC_DRV_WAIT_SINGLE_ABANDONED, 106, 1173, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_WAIT_SINGLE_FAILED, 106, 1179, 13),
                     ZOR_RC_ROW(ZOR_RC_DRV_WAIT_MULTIPLE_ABANDONED, 106, 1235, 11),
                     ZOR_RC_ROW(ZOR_RC_DRV_WAIT_MULTIPLE_FAILED, 106, 1244, 13), )

ZOR_RESULT_CODE_ROWS(ZorHwDllTransport, ZOR_RC_ROW(ZOR_RC_LIB_TRANSPORT_CALL_FAILED, 134, 105, 13),
                     ZOR_RC_ROW(ZOR_RC_LIB_TRANSPORT_NO_BYTES, 134, 108, 13),
                     ZOR_RC_ROW(ZOR_RC_LIB_LOOKUP_CALL_FAILED, 134, 120, 13),
                     ZOR_RC_ROW(ZOR_RC_LIB_LOOKUP_NO_BYTES, 134, 123, 13),
                     ZOR_RC_ROW(ZOR_RC_LIB_TRANSPORT_UNANSWERED, 134, 100, 17), )

// The console window and its shell (file 112).
ZOR_RESULT_CODE_ROWS(ZorHwDllConsole, ZOR_RC_ROW(ZOR_RC_CONSOLE_ARGUMENTS_NO_MEMORY, 112, 31, 7),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_COMMAND_LINE_NO_MEMORY, 112, 49, 7),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_CLASS_NOT_REGISTERED, 112, 112, 15),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_GRID_NO_MEMORY, 112, 140, 7),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_FONT_NOT_CREATED, 112, 152, 8),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_KEY_EVENT_NOT_CREATED, 112, 158, 8),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_WINDOW_NOT_CREATED, 112, 205, 15),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_END_EVENT_NOT_CREATED, 112, 236, 8),
                     ZOR_RC_ROW(ZOR_RC_CONSOLE_THREAD_NOT_STARTED, 112, 244, 8));
