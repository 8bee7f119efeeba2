// Failure codes of the C55x processor class, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Memory access: the processor has no carrier with register access.
constexpr ZorRc VD_RC_DSP_C55X_NO_CARRIER = ZorMakeRc(VD_FILE_DSP_C55X, 1101, ZOR_E_UNEXPECTED);
// The C54x's kernel, relocation and run command do not exist on a C55x.
constexpr ZorRc VD_RC_DSP_C55X_NO_INIT_HPI = ZorMakeRc(VD_FILE_DSP_C55X, 1121, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_DSP_C55X_NO_EMBED_KERNEL = ZorMakeRc(VD_FILE_DSP_C55X, 1125, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_DSP_C55X_NO_RELOCATE = ZorMakeRc(VD_FILE_DSP_C55X, 1129, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_DSP_C55X_NO_RUN_COMMAND = ZorMakeRc(VD_FILE_DSP_C55X, 1133, ZOR_E_NOT_IMPLEMENTED);
// A word-addressed program block (the C54x's form) names no byte address.
constexpr ZorRc VD_RC_DSP_C55X_NO_WORD_BLOCK = ZorMakeRc(VD_FILE_DSP_C55X, 1137, ZOR_E_NOT_IMPLEMENTED);
// Program images are not supported.
constexpr ZorRc VD_RC_DSP_C55X_IMAGE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DSP_C55X, 1141, ZOR_E_NOT_IMPLEMENTED);
// Host-port test: a word read back differs from the one written.
constexpr ZorRc VD_RC_DSP_C55X_HPI_TEST_FAILED = ZorMakeRc(VD_FILE_DSP_C55X, 1210, ZOR_E_FAIL);
// Host-port test: more than 250 words differed.
constexpr ZorRc VD_RC_DSP_C55X_HPI_TEST_TOO_MANY = ZorMakeRc(VD_FILE_DSP_C55X, 1214, ZOR_E_FAIL);
// Program block: no byte, or more than the request's room.
constexpr ZorRc VD_RC_DSP_C55X_BLOCK_BAD_COUNT = ZorMakeRc(VD_FILE_DSP_C55X, 1302, ZOR_E_INVALID_ARG);
// Program block: it reaches past the last byte of the processor's memory.
constexpr ZorRc VD_RC_DSP_C55X_BLOCK_OUT_OF_RANGE = ZorMakeRc(VD_FILE_DSP_C55X, 1306, ZOR_E_INVALID_ARG);
// A word written did not read back.
constexpr ZorRc VD_RC_DSP_C55X_VERIFY_MISMATCH = ZorMakeRc(VD_FILE_DSP_C55X, 1330, ZOR_E_FAIL);
// Memory window: the byte length does not fit 32 bits, or the range wraps.
constexpr ZorRc VD_RC_DSP_C55X_READ_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C55X, 1352, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_DSP_C55X_WRITE_HPI_BAD_RANGE = ZorMakeRc(VD_FILE_DSP_C55X, 1356, ZOR_E_INVALID_ARG);
// Memory window request: the caller's buffer cannot be reached.
constexpr ZorRc VD_RC_DSP_C55X_HPI_BUFFER_NOT_LOCKED = ZorMakeRc(VD_FILE_DSP_C55X, 1360, ZOR_E_FAIL);
// Program start: a run address above 0xFFFFF or negative.
constexpr ZorRc VD_RC_DSP_C55X_START_BAD_ADDRESS = ZorMakeRc(VD_FILE_DSP_C55X, 1402, ZOR_E_INVALID_ARG);
// Logical devices that a C55x does not offer yet.
constexpr ZorRc VD_RC_DSP_C55X_CREATE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_DSP_C55X, 1502, ZOR_E_NOT_IMPLEMENTED);
// Attributes: an id above the class's last.
constexpr ZorRc VD_RC_DSP_C55X_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C55X, 1602, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_DSP_C55X_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C55X, 1606, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_DSP_C55X_ATTR_SET_UNKNOWN_ID = ZorMakeRc(VD_FILE_DSP_C55X, 1610, ZOR_E_NOT_FOUND);
