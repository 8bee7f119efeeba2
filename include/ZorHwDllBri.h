// ZorHwDll, the ISDN basic-rate family. Not implemented: every function returns its own
// not-implemented code whatever the arguments, and sends nothing.
#ifndef ZOR_HW_DLL_BRI_H
#define ZOR_HW_DLL_BRI_H

#include <stdint.h>

#include <ZorHwDll.h>

ZORHWDLL_API ZOR_RESULT ZorBriSetLiMode(ZOR_HANDLE hLi, uint32_t nLiMode);
ZORHWDLL_API ZOR_RESULT ZorBriConfigureMonitor(ZOR_HANDLE hLi, uint32_t nMonitor);
ZORHWDLL_API ZOR_RESULT ZorBriGetLineStatus(ZOR_HANDLE hLi, uint32_t* pStatus);
ZORHWDLL_API ZOR_RESULT ZorBriActivateLink(ZOR_HANDLE hLi);
ZORHWDLL_API ZOR_RESULT ZorBriDeactivateLink(ZOR_HANDLE hLi);
ZORHWDLL_API ZOR_RESULT ZorBriTermLi(ZOR_HANDLE hLi);

#endif
