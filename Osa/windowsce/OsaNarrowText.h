// Wide platform texts (identification text, processor names) as 8-bit text for trace lines:
// the low byte of each character, cut to the buffer.
#pragma once

#include "Osa/OsaTypes.h"

// Fills pszOut (nOutSize > 0 bytes) and answers it; a null text gives "".
const char* OsaNarrowText(const WCHAR* pszText, char* pszOut, DWORD nOutSize);

// The same for a text of at most nChars characters (it need not end in a zero).
const char* OsaNarrowTextN(const WCHAR* pText, DWORD nChars, char* pszOut, DWORD nOutSize);
