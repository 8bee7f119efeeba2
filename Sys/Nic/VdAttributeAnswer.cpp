/*
 * Writes attribute answers into the caller's buffer by one rule: the returned count is cleared
 * first and set only after a complete copy, so a refused read reports 0 bytes.
 */
#include "Sys/Nic/VdAttributeAnswer.h"

#include <string.h>

ZorRc VdAttributeAnswer::Text(const char* pText, DWORD nLength, void* pBuffer, DWORD cbBuffer,
                              DWORD* pcbReturned, ZorRc rcSmall)
{
    *pcbReturned = 0;
    // The NUL needs a byte of its own: a text of 8 characters is refused by a buffer of 8 and fits
    // in 9.
    if (cbBuffer < nLength + 1)
    {
        return rcSmall;
    }
    char* pOut = static_cast<char*>(pBuffer);
    memcpy(pOut, pText, nLength);
    pOut[nLength] = '\0';
    *pcbReturned = nLength + 1;
    return ZOR_S_OK;
}

ZorRc VdAttributeAnswer::Word(DWORD nValue, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned, ZorRc rcSmall)
{
    *pcbReturned = 0;
    if (cbBuffer < sizeof(DWORD))
    {
        return rcSmall;
    }
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdAttributeAnswer::Type(DWORD nType, DWORD nSize, bool bReadOnly, DWORD* pnType, DWORD* pnSize,
                              DWORD* pbReadOnly)
{
    *pnType = nType;
    *pnSize = nSize;
    *pbReadOnly = bReadOnly ? 1 : 0;
    return ZOR_S_OK;
}
