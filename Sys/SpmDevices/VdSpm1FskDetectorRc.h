// Failure codes of the FSK detector, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// An event code above the detector's last.
constexpr ZorRc VD_RC_FSK_DETECTOR_NO_EVENT_TEXT =
    ZorMakeRc(VD_FILE_SPM1_FSK_DETECTOR, 20, ZOR_E_INVALID_ARG);
