// The attributes that the library answers itself for the pseudo-handle -2: its version text,
// its interface version record, its file name and a high-resolution time flag that is off.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

class ZorLibSelfAttributes
{
public:
    static ZOR_RESULT GetType(uint32_t nId, uint32_t* pType, uint32_t* pSize, uint32_t* pReadOnly);
    static ZOR_RESULT GetValue(uint32_t nId, void* pBuffer, uint32_t cbBuffer, uint32_t* pcbReturned);
};
