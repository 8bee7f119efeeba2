// ZorHwDll, the JTAG family: the test-bus controller's command and its instruction and data
// scans. Bit strings are NUL-terminated texts of '0' and '1', one character per bit.
#ifndef ZOR_HW_DLL_JTAG_H
#define ZOR_HW_DLL_JTAG_H

#include <stdint.h>

#include <ZorHwDll.h>

ZORHWDLL_API ZOR_RESULT ZorJtagControl(ZOR_HANDLE hTbc, uint32_t nValue);
// nChain 0 to 6, sent unchanged. pCaptured must hold strlen(pszBits) + 1 bytes: it receives the
// captured bits as a text of at most strlen(pszBits) characters, written after every request.
ZORHWDLL_API ZOR_RESULT ZorJtagScanIr(ZOR_HANDLE hTbc, uint32_t nChain, const char* pszBits, char* pCaptured);
ZORHWDLL_API ZOR_RESULT ZorJtagScanDr(ZOR_HANDLE hTbc, uint32_t nChain, const char* pszBits, char* pCaptured);

#endif
