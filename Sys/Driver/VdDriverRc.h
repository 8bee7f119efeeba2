// Failure codes made by VdDriver, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Board creation: no board class for the device id.
constexpr ZorRc VD_RC_DRIVER_BOARD_NOT_SUPPORTED = ZorMakeRc(VD_FILE_DRIVER, 525, ZOR_E_NOT_SUPPORTED);
// Board creation: the board class has no class record to create it from.
constexpr ZorRc VD_RC_DRIVER_NO_BOARD_CLASS = ZorMakeRc(VD_FILE_DRIVER, 574, ZOR_E_UNEXPECTED);
// Board creation: the class record made no board.
constexpr ZorRc VD_RC_DRIVER_BOARD_NOT_CREATED = ZorMakeRc(VD_FILE_DRIVER, 568, ZOR_E_OUT_OF_MEMORY);
// Board creation: no memory for the copy of the board's registry path.
constexpr ZorRc VD_RC_DRIVER_BOARD_PATH_NO_MEMORY = ZorMakeRc(VD_FILE_DRIVER, 548, ZOR_E_OUT_OF_MEMORY);
// Board creation: the root device refused to register the board.
constexpr ZorRc VD_RC_DRIVER_BOARD_NOT_REGISTERED = ZorMakeRc(VD_FILE_DRIVER, 580, ZOR_E_FAIL);
