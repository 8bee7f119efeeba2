// Failure codes of the firmware command round trip of the HDLC devices on a signal processor.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The host processor does not work; it did not take the command; a close ended the wait; the
// wait failed; the reply ran out of time; the reply is larger than the buffer.
constexpr ZorRc VD_RC_SPM_LINK_HOST_NOT_WORKING = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 30, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_SPM_LINK_NOT_QUEUED = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 31, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_LINK_CLOSED = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 32, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_LINK_WAIT_FAILED = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 33, ZOR_E_FAIL);
constexpr ZorRc VD_RC_SPM_LINK_TIMEOUT = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 34, ZOR_S_TIMEOUT);
constexpr ZorRc VD_RC_SPM_LINK_REPLY_TOO_LARGE = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 35, ZOR_E_INVALID_ARG);
// A result-word command answered with another size than one word.
constexpr ZorRc VD_RC_SPM_LINK_RESULT_SIZE = ZorMakeRc(VD_FILE_SPM_COMMAND_LINK, 40, ZOR_E_CALL_FAILED);
