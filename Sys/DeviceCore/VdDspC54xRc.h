// Failure codes of the C54x processor class, one named constant per failing place, and the
// class's own reasons from 29 up.
#pragma once

#include "Sys/Core/VdSourceFile.h"

enum VdDspReason : uint32_t
{
    VD_DSP_E_DATA_TOO_LARGE = 29,
    VD_DSP_E_INVALID_CHANNEL = 30,
    VD_DSP_E_COMMUNICATION = 31,
    VD_DSP_E_NO_KERNEL_RESPONSE = 32,
    VD_DSP_E_NO_FREE_LOGICAL_DEVICE = 33,
    VD_DSP_REASON_END = 34,
};

// Register access: an index that is not a host-port register.
constexpr ZorRc VD_RC_DSP_C54X_WRITE_BAD_REGISTER = ZorMakeRc(VD_FILE_DSP_C54X, 2101, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_READ_BAD_REGISTER = ZorMakeRc(VD_FILE_DSP_C54X, 2121, ZOR_E_INVALID_ARG);
// Register access: the processor has no board with register access.
constexpr ZorRc VD_RC_DSP_C54X_NO_REGISTER_BOARD = ZorMakeRc(VD_FILE_DSP_C54X, 2090, ZOR_E_UNEXPECTED);
// HINT did not come in time.
constexpr ZorRc VD_RC_DSP_C54X_HINT_TIMEOUT = ZorMakeRc(VD_FILE_DSP_C54X, 2190, ZOR_S_TIMEOUT);
// The HPI self test read back a wrong word.
constexpr ZorRc VD_RC_DSP_C54X_HPI_TEST_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2262, ZOR_E_FAIL);
// Kernel load: the HPI self test failed.
constexpr ZorRc VD_RC_DSP_C54X_LOAD_HPI_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2305, VD_DSP_E_COMMUNICATION);
// Kernel load: the kernel did not come up.
constexpr ZorRc VD_RC_DSP_C54X_LOAD_NO_KERNEL =
    ZorMakeRc(VD_FILE_DSP_C54X, 2313, VD_DSP_E_NO_KERNEL_RESPONSE);
// The kernel did not announce itself after the release of reset.
constexpr ZorRc VD_RC_DSP_C54X_EMBED_NO_RESPONSE =
    ZorMakeRc(VD_FILE_DSP_C54X, 2352, VD_DSP_E_NO_KERNEL_RESPONSE);
// Program block: the kernel did not take it.
constexpr ZorRc VD_RC_DSP_C54X_BLOCK_NO_RESPONSE =
    ZorMakeRc(VD_FILE_DSP_C54X, 2411, VD_DSP_E_NO_KERNEL_RESPONSE);
// Program block: a page the kernel cannot load (not 0, 1 or 2).
constexpr ZorRc VD_RC_DSP_C54X_BLOCK_BAD_PAGE = ZorMakeRc(VD_FILE_DSP_C54X, 2388, ZOR_E_INVALID_ARG);
// Program block request: no data word, or more than the request carries.
constexpr ZorRc VD_RC_DSP_C54X_BLOCK_BAD_COUNT = ZorMakeRc(VD_FILE_DSP_C54X, 3122, ZOR_E_INVALID_ARG);
// Image: the caller's image cannot be reached.
constexpr ZorRc VD_RC_DSP_C54X_IMAGE_NOT_LOCKED = ZorMakeRc(VD_FILE_DSP_C54X, 2440, ZOR_E_FAIL);
// Image: the kernel did not take a step.
constexpr ZorRc VD_RC_DSP_C54X_IMAGE_NO_RESPONSE =
    ZorMakeRc(VD_FILE_DSP_C54X, 2466, VD_DSP_E_NO_KERNEL_RESPONSE);
// Memory window: outside 0x1000-0x17FF.
constexpr ZorRc VD_RC_DSP_C54X_READ_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C54X, 2531, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_WRITE_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C54X, 2560, ZOR_E_INVALID_ARG);
// Memory window request: the caller's buffer cannot be reached.
constexpr ZorRc VD_RC_DSP_C54X_HPI_BUFFER_NOT_LOCKED = ZorMakeRc(VD_FILE_DSP_C54X, 3160, ZOR_E_FAIL);
// Texts: an event code or a reason the class does not know.
constexpr ZorRc VD_RC_DSP_C54X_EVENT_UNKNOWN = ZorMakeRc(VD_FILE_DSP_C54X, 1210, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_TEXT_UNKNOWN_REASON = ZorMakeRc(VD_FILE_DSP_C54X, 1236, ZOR_E_FAIL);
// Attributes.
constexpr ZorRc VD_RC_DSP_C54X_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C54X, 1288, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_DSP_C54X, 1310, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C54X, 1371, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_STAT_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 1392, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_STAT_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 1396, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SYSTEM_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 1412, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SYSTEM_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 1416, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SET_SMALL = ZorMakeRc(VD_FILE_DSP_C54X, 1440, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C54X, 1488, ZOR_E_NOT_FOUND);
// Attributes: a ring length or mailbox size of 0 or beyond the buffers the processor has.
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SET_BAD_RING_LEN = ZorMakeRc(VD_FILE_DSP_C54X, 1462, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_ATTR_SET_BAD_MAILBOX_SIZE =
    ZorMakeRc(VD_FILE_DSP_C54X, 1471, ZOR_E_INVALID_ARG);
// Debug dumps.
constexpr ZorRc VD_RC_DSP_C54X_DUMP_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 1530, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_DUMP_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 1534, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_DUMP_QUEUE_USAGE = ZorMakeRc(VD_FILE_DSP_C54X, 1545, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_DSP_C54X_TIMING_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 1561, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_TIMING_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 1565, ZOR_E_FAIL);
// Serial-port re-initialisation.
constexpr ZorRc VD_RC_DSP_C54X_BSP_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 2760, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_BSP_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2764, ZOR_E_FAIL);
// Program start: a negative run address.
constexpr ZorRc VD_RC_DSP_C54X_START_BAD_ADDRESS = ZorMakeRc(VD_FILE_DSP_C54X, 2612, ZOR_E_INVALID_ARG);
// Program start: the program's start reply reports a failure, or another memory map than the
// driver's (ring start, ring length, mailbox), or has an unexpected size.
constexpr ZorRc VD_RC_DSP_C54X_START_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2650, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_START_RING_ADDR = ZorMakeRc(VD_FILE_DSP_C54X, 2656, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_START_RING_LEN = ZorMakeRc(VD_FILE_DSP_C54X, 2660, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_START_MAILBOX_ADDR = ZorMakeRc(VD_FILE_DSP_C54X, 2664, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_START_SHORT_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2668, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_START_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 2672, ZOR_E_CALL_FAILED);
// Program start: the timer command's reply.
constexpr ZorRc VD_RC_DSP_C54X_TIMER_REPLY_SIZE = ZorMakeRc(VD_FILE_DSP_C54X, 2684, ZOR_E_CALL_FAILED);
constexpr ZorRc VD_RC_DSP_C54X_TIMER_DSP_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2688, ZOR_E_FAIL);
// Restart before a program was started.
constexpr ZorRc VD_RC_DSP_C54X_RESTART_NOT_LOADED = ZorMakeRc(VD_FILE_DSP_C54X, 2720, ZOR_E_WRONG_CONTEXT);
// System command: the processor or its parent is not working.
constexpr ZorRc VD_RC_DSP_C54X_CALL_NOT_WORKING = ZorMakeRc(VD_FILE_DSP_C54X, 2815, ZOR_E_NOT_WORKING);
// System command: not accepted by the request path, no reply in time, a failed wait, a reply
// longer than the caller's buffer.
constexpr ZorRc VD_RC_DSP_C54X_CALL_NOT_QUEUED = ZorMakeRc(VD_FILE_DSP_C54X, 2830, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_CALL_TIMEOUT = ZorMakeRc(VD_FILE_DSP_C54X, 2836, ZOR_S_TIMEOUT);
constexpr ZorRc VD_RC_DSP_C54X_CALL_WAIT_FAILED = ZorMakeRc(VD_FILE_DSP_C54X, 2838, ZOR_E_FAIL);
constexpr ZorRc VD_RC_DSP_C54X_CALL_REPLY_TOO_LARGE = ZorMakeRc(VD_FILE_DSP_C54X, 2845, ZOR_E_INVALID_ARG);
// A logical device's command: the processor does not work, or too many callers wait already.
constexpr ZorRc VD_RC_DSP_C54X_QUEUE_NOT_WORKING = ZorMakeRc(VD_FILE_DSP_C54X, 2860, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_DSP_C54X_QUEUE_NO_TICKET = ZorMakeRc(VD_FILE_DSP_C54X, 2862, ZOR_E_BUSY);
// Mailbox: another request holds it; a request with more data than one request carries.
constexpr ZorRc VD_RC_DSP_C54X_HPI_BUSY = ZorMakeRc(VD_FILE_DSP_C54X, 2870, ZOR_E_BUSY);
constexpr ZorRc VD_RC_DSP_C54X_HPI_TOO_LARGE = ZorMakeRc(VD_FILE_DSP_C54X, 2872, ZOR_E_INVALID_ARG);
// Mailbox: a reply longer than the data area, or for a slot without a logical device; the
// processor is disabled.
constexpr ZorRc VD_RC_DSP_C54X_REPLY_TOO_LONG = ZorMakeRc(VD_FILE_DSP_C54X, 2890, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_DSP_C54X_REPLY_NO_DEVICE = ZorMakeRc(VD_FILE_DSP_C54X, 2894, ZOR_E_UNEXPECTED);
// Event ring: a record longer than the ring, for a slot without a logical device, or the
// thousandth record of one service call; the processor is disabled.
constexpr ZorRc VD_RC_DSP_C54X_RING_TOO_LONG = ZorMakeRc(VD_FILE_DSP_C54X, 2950, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_DSP_C54X_RING_NO_DEVICE = ZorMakeRc(VD_FILE_DSP_C54X, 2958, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_DSP_C54X_RING_TOO_MANY = ZorMakeRc(VD_FILE_DSP_C54X, 2966, ZOR_E_UNEXPECTED);
// Logical devices: no free slot, a type known but not implemented, an unsupported type, a class
// that could not be made or registered.
constexpr ZorRc VD_RC_DSP_C54X_CREATE_NO_SLOT = ZorMakeRc(VD_FILE_DSP_C54X, 3300, ZOR_E_OUT_OF_RESOURCES);
constexpr ZorRc VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DSP_C54X, 3310, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_DSP_C54X_CREATE_UNSUPPORTED = ZorMakeRc(VD_FILE_DSP_C54X, 3312, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_DSP_C54X_CREATE_INSTANTIATION = ZorMakeRc(VD_FILE_DSP_C54X, 3320, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_DSP_C54X_CREATE_NOT_REGISTERED = ZorMakeRc(VD_FILE_DSP_C54X, 3325, ZOR_E_OUT_OF_MEMORY);
// Connect points: a mask longer than 32 bytes or of another length than 32, no free point.
constexpr ZorRc VD_RC_DSP_C54X_CONNECT_PIPE_MASK_TOO_LONG =
    ZorMakeRc(VD_FILE_DSP_C54X, 3400, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_CONNECT_PIPE_NO_POINT =
    ZorMakeRc(VD_FILE_DSP_C54X, 3405, ZOR_E_OUT_OF_RESOURCES);
constexpr ZorRc VD_RC_DSP_C54X_CONNECT_PIPE_MASK_LENGTH =
    ZorMakeRc(VD_FILE_DSP_C54X, 3410, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_FIND_POINT_BAD_DIRECTION =
    ZorMakeRc(VD_FILE_DSP_C54X, 3450, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C54X_FIND_POINT_NOT_FOUND = ZorMakeRc(VD_FILE_DSP_C54X, 3455, ZOR_E_NOT_FOUND);
// Connecting a logical device: not a pipe and a logical device, or a type not for that direction.
constexpr ZorRc VD_RC_DSP_C54X_CONNECT_LOGICAL_NOT_PAIR =
    ZorMakeRc(VD_FILE_DSP_C54X, 3475, ZOR_E_INVALID_HANDLE);
constexpr ZorRc VD_RC_DSP_C54X_CONNECT_LOGICAL_TYPE = ZorMakeRc(VD_FILE_DSP_C54X, 3470, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_DSP_C54X_DISCONNECT_LOGICAL_NOT_PAIR =
    ZorMakeRc(VD_FILE_DSP_C54X, 3485, ZOR_E_INVALID_HANDLE);
constexpr ZorRc VD_RC_DSP_C54X_DISCONNECT_LOGICAL_TYPE =
    ZorMakeRc(VD_FILE_DSP_C54X, 3480, ZOR_E_NOT_SUPPORTED);
