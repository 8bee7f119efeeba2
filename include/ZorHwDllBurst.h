// ZorHwDll, the burst family (device type 43, which no device of this driver reports).
#ifndef ZOR_HW_DLL_BURST_H
#define ZOR_HW_DLL_BURST_H

#include <stdint.h>

#include <ZorHwDll.h>

// The word at pInOut is sent, and the reply's word is stored back there in every case.
ZORHWDLL_API ZOR_RESULT ZorBurstSendData(ZOR_HANDLE hBurst, uint32_t nFirst, uint32_t nSecond,
                                         uint32_t* pInOut);
ZORHWDLL_API ZOR_RESULT ZorBurstReadData(ZOR_HANDLE hBurst, uint32_t nFirst, uint32_t nSecond,
                                         uint32_t* pInOut);

#endif
