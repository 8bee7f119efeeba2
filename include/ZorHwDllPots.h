// ZorHwDll, the analog telephone-line family (POTS): hook control, pulse dialling and the line
// mode of an analog line interface. One request each; the digit count is checked locally.
#ifndef ZOR_HW_DLL_POTS_H
#define ZOR_HW_DLL_POTS_H

#include <stdint.h>

#include <ZorHwDll.h>

#define ZOR_POTS_MAX_DIAL_DIGITS 127u

ZORHWDLL_API ZOR_RESULT ZorPotsOffHook(ZOR_HANDLE hPots);
ZORHWDLL_API ZOR_RESULT ZorPotsOnHook(ZOR_HANDLE hPots);
ZORHWDLL_API ZOR_RESULT ZorPotsHookFlash(ZOR_HANDLE hPots, uint32_t nFirst, uint32_t nSecond,
                                         uint32_t nThird);
// nCount digit bytes from pDigits, at most ZOR_POTS_MAX_DIAL_DIGITS (compared unsigned).
ZORHWDLL_API ZOR_RESULT ZorPotsPulseDial(ZOR_HANDLE hPots, uint32_t nFirst, uint32_t nSecond, uint32_t nThird,
                                         const uint8_t* pDigits, uint32_t nCount, uint32_t nSixth,
                                         uint32_t nSeventh);
ZORHWDLL_API ZOR_RESULT ZorPotsSetLiMode(ZOR_HANDLE hPots, uint32_t nLiMode);
// Written whatever the result.
ZORHWDLL_API ZOR_RESULT ZorPotsGetLiMode(ZOR_HANDLE hPots, uint32_t* pLiMode);

#endif
