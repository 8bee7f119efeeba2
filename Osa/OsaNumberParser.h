// Text-to-number parser of the OS layer (radix 2, 8, 10 or 16; no sign, prefix or overflow test).
#pragma once

#include "Osa/OsaTypes.h"

// Skips blanks (space, tab), then accumulates the digits of the radix up to the first other
// character. Any other radix gives 0. *ppEnd, when asked for, is the first character not consumed.
LONG OsaParseNumber(const WCHAR* pszText, const WCHAR** ppEnd, DWORD nRadix);
