// Failure codes of the JTAG family: a scan's two heap blocks could not be had; a scan without its
// bit text or capture buffer.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

constexpr ZOR_RESULT ZOR_RC_JTAG_SCAN_IR_NO_MEMORY = ZorMakeRc(ZOR_LIB_FILE_JTAG, 77, ZOR_E_OUT_OF_MEMORY);
constexpr ZOR_RESULT ZOR_RC_JTAG_SCAN_DR_NO_MEMORY = ZorMakeRc(ZOR_LIB_FILE_JTAG, 123, ZOR_E_OUT_OF_MEMORY);
constexpr ZOR_RESULT ZOR_RC_JTAG_SCAN_IR_NO_TEXT = ZorMakeRc(ZOR_LIB_FILE_JTAG, 700, ZOR_E_INVALID_ARG);
constexpr ZOR_RESULT ZOR_RC_JTAG_SCAN_DR_NO_TEXT = ZorMakeRc(ZOR_LIB_FILE_JTAG, 701, ZOR_E_INVALID_ARG);
