// Failure codes of the user-application channel, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Texts: an event code without one; a class reason without one.
constexpr ZorRc VD_RC_USER_APP_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_USER_APPLICATION, 20, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_USER_APP_NO_REASON_TEXT = ZorMakeRc(VD_FILE_USER_APPLICATION, 21, ZOR_E_FAIL);
// A command size outside 2..1986 (the command code and at most 1984 data bytes).
constexpr ZorRc VD_RC_USER_APP_COMMAND_SIZE = ZorMakeRc(VD_FILE_USER_APPLICATION, 30, ZOR_E_INVALID_ARG);
// A queued command as it starts: no working processor; no room in the record of outstanding
// replies.
constexpr ZorRc VD_RC_USER_APP_QUEUED_NO_HOST = ZorMakeRc(VD_FILE_USER_APPLICATION, 31, ZOR_E_NOT_WORKING);
constexpr ZorRc VD_RC_USER_APP_QUEUED_TOO_MANY = ZorMakeRc(VD_FILE_USER_APPLICATION, 32, ZOR_E_BUSY);
// The notification FIFO could not be created.
constexpr ZorRc VD_RC_USER_APP_NO_FIFO = ZorMakeRc(VD_FILE_USER_APPLICATION, 40, ZOR_E_OUT_OF_MEMORY);
// A read whose buffer cannot be locked.
constexpr ZorRc VD_RC_USER_APP_READ_BUFFER = ZorMakeRc(VD_FILE_USER_APPLICATION, 50, ZOR_E_FAIL);
