// Failure codes of the plug-and-play device base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Made by the inline members of the class's header.
// The board sets no line termination.
constexpr ZorRc VD_RC_PNP_LINE_TERMINATION_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 120, ZOR_E_NOT_IMPLEMENTED);
// The reserved board operation.
constexpr ZorRc VD_RC_PNP_RESERVED_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 125, ZOR_E_NOT_IMPLEMENTED);
// The board keeps no reset bits.
constexpr ZorRc VD_RC_PNP_ASSERT_RESET_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 131, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_PNP_RELEASE_RESET_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 136, ZOR_E_NOT_IMPLEMENTED);
// The board keeps no interrupt bits.
constexpr ZorRc VD_RC_PNP_ENABLE_IRQ_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 141, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_PNP_DISABLE_IRQ_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 146, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_PNP_WAIT_IRQ_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_PNP_DEVICE_HEADER, 151, ZOR_E_NOT_IMPLEMENTED);
