// The one attribute that a chip class adds beyond the common ids 0-7: a writable 32-bit value of
// one type. Any other id above 7 answers type binary, size 0, read-only and the class's code.
// Ids 0-7 are the device base's and do not come here.
#pragma once

#include <string.h>

#include <ZorAttributes.h>
#include <ZorResult.h>
#include "Osa/OsaTypes.h"

inline ZorRc VdOwnAttributeType(DWORD nId, DWORD nOwnId, DWORD nOwnType, ZorRc rcUnknown, DWORD* pnType,
                                DWORD* pnSize, DWORD* pbReadOnly)
{
    const bool bOwn = nId == nOwnId;
    *pnType = bOwn ? nOwnType : static_cast<DWORD>(ZOR_ATTR_TYPE_BINARY);
    *pnSize = bOwn ? sizeof(DWORD) : 0;
    *pbReadOnly = bOwn ? 0 : 1;
    return bOwn ? static_cast<ZorRc>(ZOR_S_OK) : rcUnknown;
}

// The value into a buffer of at least 4 bytes; nothing returned on a refusal.
inline ZorRc VdOwnAttributeValue(DWORD nId, DWORD nOwnId, DWORD nValue, ZorRc rcUnknown, ZorRc rcSmall,
                                 void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    *pcbReturned = 0;
    if (nId != nOwnId)
    {
        return rcUnknown;
    }
    if (pBuffer == nullptr || cbBuffer < sizeof(DWORD))
    {
        return rcSmall;
    }
    memcpy(pBuffer, &nValue, sizeof(DWORD));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}
