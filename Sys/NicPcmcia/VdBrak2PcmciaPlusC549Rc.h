// Failure codes of the Plus card with C548/C549 processors, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// OnInit: a board revision this class has no processor clock for.
constexpr ZorRc VD_RC_PLUS_C549_UNKNOWN_REVISION =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 50, ZOR_E_NOT_SUPPORTED);
// SetClocks: a source outside the plain path (build "1.0") or outside the extended
// path's table, or a firmware build with no clock path.
constexpr ZorRc VD_RC_PLUS_C549_PLAIN_CLOCKS_BAD_SOURCE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 91, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_C549_CLOCKS_BAD_SOURCE =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 109, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_C549_CLOCKS_UNKNOWN_BUILD =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 113, ZOR_E_NOT_SUPPORTED);
// Attribute 24 read into, or any attribute written from, a buffer under 4 bytes; attribute
// 24 on a firmware build other than "3.0".
constexpr ZorRc VD_RC_PLUS_C549_ATTR_GET_SMALL =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 133, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_C549_ATTR_SET_SMALL =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 144, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_PLUS_C549_CLOCK_CONTROL_GET_BUILD =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 137, ZOR_E_NOT_SUPPORTED);
constexpr ZorRc VD_RC_PLUS_C549_CLOCK_CONTROL_SET_BUILD =
    ZorMakeRc(VD_FILE_BRAK2_PCMCIA_PLUS_C549, 148, ZOR_E_NOT_SUPPORTED);
