// Failure codes of the logical device base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The class does not connect to pipes.
constexpr ZorRc VD_RC_LOGICAL_CONNECT_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_LOGICAL_DEVICE_HEADER, 44, ZOR_E_NOT_IMPLEMENTED);
// The class does not disconnect from pipes.
constexpr ZorRc VD_RC_LOGICAL_DISCONNECT_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_LOGICAL_DEVICE_HEADER, 52, ZOR_E_NOT_IMPLEMENTED);
