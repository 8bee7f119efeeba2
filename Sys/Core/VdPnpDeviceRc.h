// Failure codes of the plug-and-play device base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Made by the inline members of the class's header.
// The board sets no line termination.
constexpr ZorRc VD_RC_PNP_LINE_TERMINATION_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 120, ZOR_E_NOT_IMPLEMENTED);
// The reserved board operation.
constexpr ZorRc VD_RC_PNP_RESERVED_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 125, ZOR_E_NOT_IMPLEMENTED);
