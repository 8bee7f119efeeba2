// ZorHwDll, the data family: the data converter and the data mixer (device types -18 and -19).
#ifndef ZOR_HW_DLL_DATA_H
#define ZOR_HW_DLL_DATA_H

#include <stdint.h>

#include <ZorHwDll.h>

// hConverter must be a logical device's handle.
ZORHWDLL_API ZOR_RESULT ZorDataConverterInit(ZOR_HANDLE hConverter, uint32_t nFirst, uint32_t nSecond);
// Not implemented: answers reason 6 whatever its arguments.
ZORHWDLL_API ZOR_RESULT ZorDataMixerInit(ZOR_HANDLE hMixer, uint32_t nFirst, uint32_t nSecond);

#endif
