// Failure codes of the C5400x boot variant, one named constant per failing place.
#pragma once

#include "Sys/DeviceCore/VdDspC54xRc.h"

// The boot loader needs no kernel and no relocation stub.
constexpr ZorRc VD_RC_DSP_C5400X_EMBED_NOT_USED = ZorMakeRc(VD_FILE_DSP_C5400X, 402, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_DSP_C5400X_RELOCATE_NOT_USED = ZorMakeRc(VD_FILE_DSP_C5400X, 410, ZOR_E_UNEXPECTED);
// Boot: the HPI self test failed.
constexpr ZorRc VD_RC_DSP_C5400X_LOAD_HPI_FAILED = ZorMakeRc(VD_FILE_DSP_C5400X, 322, VD_DSP_E_COMMUNICATION);
// The HPI self test read back a wrong word.
constexpr ZorRc VD_RC_DSP_C5400X_HPI_TEST_FAILED = ZorMakeRc(VD_FILE_DSP_C5400X, 281, ZOR_E_FAIL);
// Image: the caller's image cannot be reached.
constexpr ZorRc VD_RC_DSP_C5400X_IMAGE_NOT_LOCKED = ZorMakeRc(VD_FILE_DSP_C5400X, 470, ZOR_E_FAIL);
// Memory window: below 0x0080 or past 0xFFFF.
constexpr ZorRc VD_RC_DSP_C5400X_READ_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C5400X, 560, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C5400X_WRITE_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C5400X, 585, ZOR_E_INVALID_ARG);
// Restart before a program was started.
constexpr ZorRc VD_RC_DSP_C5400X_RESTART_NOT_LOADED = ZorMakeRc(VD_FILE_DSP_C5400X, 520, ZOR_E_WRONG_CONTEXT);
