// Failure codes of the firmware function base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The round trip: the host processor does not work; it did not take the command; a close ended
// the wait; the wait failed; the reply ran out of time; the reply is larger than the buffer.
constexpr ZorRc VD_RC_SPM_CALL_HOST_NOT_WORKING =
    ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 30, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_SPM_CALL_NOT_QUEUED = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 31, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_CALL_CLOSED = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 32, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_CALL_WAIT_FAILED = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 33, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_CALL_TIMEOUT = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 34, ZOR_S_TIMEOUT);
constexpr ZorRc VD_RC_SPM_CALL_REPLY_TOO_LARGE = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 35, ZOR_E_INVALID_ARG);
// A result-word command answered with another size than one word.
constexpr ZorRc VD_RC_SPM_RESULT_SIZE = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 40, ZOR_E_CALL_FAILED);
// The line of the firmware's own failures; their reason is the result word's low byte.
constexpr uint32_t VD_SPM_FIRMWARE_FAILURE_LINE = 41;
// A firmware failure whose low byte is 0.
constexpr ZorRc VD_RC_SPM_FIRMWARE_FAILED = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 41, ZOR_E_FAIL);
// A data format code above 4.
constexpr ZorRc VD_RC_SPM_DATA_FORMAT = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 50, ZOR_E_INVALID_ARG);
// The connect record: an interface other than 0 or 1; more than 32 time-slot bytes.
constexpr ZorRc VD_RC_SPM_CONNECT_INTERFACE = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 60, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_SPM_CONNECT_MASK = ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, 61, ZOR_E_INVALID_ARG);
