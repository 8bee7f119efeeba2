// Named result codes of the user-application channel.
#include "Sys/SpmDevices/VdUserApplicationRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Pairs each named code with literal numbers, the last being its reason; reasons 9 and 13 each
// occur twice, so only the middle number separates those rows, as 20 and 30 do for reason 9.
ZOR_RESULT_CODE_ROWS(VdUserApplication, ZOR_RC_ROW(VD_RC_USER_APP_NO_EVENT_TEXT, 81, 20, 9),
                     ZOR_RC_ROW(VD_RC_USER_APP_NO_REASON_TEXT, 81, 21, 13),
                     ZOR_RC_ROW(VD_RC_USER_APP_COMMAND_SIZE, 81, 30, 9),
                     ZOR_RC_ROW(VD_RC_USER_APP_QUEUED_NO_HOST, 81, 31, 26),
                     ZOR_RC_ROW(VD_RC_USER_APP_QUEUED_TOO_MANY, 81, 32, 25),
                     ZOR_RC_ROW(VD_RC_USER_APP_NO_FIFO, 81, 40, 7),
                     ZOR_RC_ROW(VD_RC_USER_APP_READ_BUFFER, 81, 50, 13), )
