// Failure codes made in VdIsac's source files, one named constant per failing place. The lines are
// fixed values of the system; they do not follow later edits of the files.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The D-channel FIFO could not be created, or not given its storage.
constexpr ZorRc VD_RC_ISAC_FIFO_NO_MEMORY = ZorMakeRc(VD_FILE_ISAC, 118, ZOR_E_OUT_OF_MEMORY);
constexpr ZorRc VD_RC_ISAC_FIFO_INIT_NO_MEMORY = ZorMakeRc(VD_FILE_ISAC, 124, ZOR_E_OUT_OF_MEMORY);
// The register test: a write reached the chip while it was held in reset.
constexpr ZorRc VD_RC_ISAC_REGISTER_TEST_IN_RESET = ZorMakeRc(VD_FILE_ISAC, 140, ZOR_E_FAIL);
// The register test: the test register did not take the write after the reset.
constexpr ZorRc VD_RC_ISAC_REGISTER_TEST_AFTER_RESET = ZorMakeRc(VD_FILE_ISAC, 156, ZOR_E_FAIL);
// The events of the class have no texts.
constexpr ZorRc VD_RC_ISAC_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_ISAC, 176, ZOR_E_NOT_IMPLEMENTED);
// A frame read before the FIFO exists (the device was not initialised).
constexpr ZorRc VD_RC_ISAC_READ_FRAME_NO_FIFO = ZorMakeRc(VD_FILE_ISAC, 205, ZOR_E_NOT_INITIALIZED);
// A line mode other than 0, 2 or 4.
constexpr ZorRc VD_RC_ISAC_LINE_MODE_INVALID = ZorMakeRc(VD_FILE_ISAC, 230, ZOR_E_INVALID_ARG);

// Link activation (layer 1).
// Line mode 4 activates no link.
constexpr ZorRc VD_RC_ISAC_ACTIVATE_WRONG_LINE_MODE = ZorMakeRc(VD_FILE_ISAC, 612, ZOR_E_WRONG_CONTEXT);
// The link was found up already.
constexpr ZorRc VD_RC_ISAC_ACTIVATE_ALREADY_UP = ZorMakeRc(VD_FILE_ISAC, 617, ZOR_E_NOT_INITIALIZED);
// No activation command for the line mode: reason 2 with the failure bit, as the class has it.
constexpr ZorRc VD_RC_ISAC_ACTIVATE_LINE_MODE_NOT_SET = ZorMakeRc(VD_FILE_ISAC, 633, ZOR_S_SIGNALLED);
// Layer 1 did not come up within the wait.
constexpr ZorRc VD_RC_ISAC_ACTIVATE_TIMEOUT = ZorMakeRc(VD_FILE_ISAC, 648, ZOR_E_FAIL);
// Layer 1 is not in its activated state.
constexpr ZorRc VD_RC_ISAC_LAYER1_DOWN = ZorMakeRc(VD_FILE_ISAC, 671, ZOR_E_CALL_FAILED);
