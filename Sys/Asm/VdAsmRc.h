// Failure codes of the add-on module classes, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The base's stubs of the processor signals.
constexpr ZorRc VD_RC_ASM_HPIC_RESET_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_ASM, 301, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_ASM_DSP_INT_NOT_IMPLEMENTED = ZorMakeRc(VD_FILE_ASM, 311, ZOR_E_NOT_IMPLEMENTED);
// The module has no carrier.
constexpr ZorRc VD_RC_ASM_NO_CARRIER = ZorMakeRc(VD_FILE_ASM, 202, ZOR_E_UNEXPECTED);
// A processor could not be created.
constexpr ZorRc VD_RC_ASM_DSP_NOT_CREATED = ZorMakeRc(VD_FILE_ASM, 402, ZOR_E_OUT_OF_MEMORY);
// The test-bus controller could not be created.
constexpr ZorRc VD_RC_ASM_TBC_NOT_CREATED = ZorMakeRc(VD_FILE_ASM, 502, ZOR_E_OUT_OF_MEMORY);

// The C55x module: the FPGA is not configured after the load.
constexpr ZorRc VD_RC_KESTU55_FPGA_NOT_CONFIGURED = ZorMakeRc(VD_FILE_KESTU_55X4_ASM, 420, ZOR_E_FAIL);
// The FPGA's identity register does not name the module's design.
constexpr ZorRc VD_RC_KESTU55_WRONG_ID = ZorMakeRc(VD_FILE_KESTU_55X4_ASM, 212, ZOR_E_FAIL);
// The FPGA's control register does not keep what was written.
constexpr ZorRc VD_RC_KESTU55_CONTROL_NOT_WRITABLE = ZorMakeRc(VD_FILE_KESTU_55X4_ASM, 224, ZOR_E_FAIL);
