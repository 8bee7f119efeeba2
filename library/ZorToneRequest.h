// The request shapes of the tone family. Every tone function first refuses, with its own code, a
// handle that is not a logical device's.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

inline bool ZorToneIsDevice(ZOR_HANDLE hDevice)
{
    return ZorLibIsKind(hDevice, ZOR_HANDLE_KIND_LOGICAL);
}

// The handle and the words in order from +20.
template <class... TWords>
ZOR_RESULT ZorToneSendWords(uint32_t nCode, ZOR_RESULT rcBadHandle, ZOR_HANDLE hDevice, TWords... words)
{
    if (!ZorToneIsDevice(hDevice))
        return rcBadHandle;
    return ZorLibSendWords(nCode, hDevice, words...);
}

// The handle alone; the reply's field reaches pValue whatever the result.
template <class TReply, class TValue>
ZOR_RESULT ZorToneReadField(uint32_t nCode, ZOR_RESULT rcBadHandle, ZOR_HANDLE hDevice,
                            TValue TReply::*pField, TValue* pValue)
{
    if (!ZorToneIsDevice(hDevice))
        return rcBadHandle;
    TReply reply{};
    ZOR_RESULT rc = ZorLibQuery(nCode, hDevice, reply);
    ZorLibStore(pValue, reply.*pField);
    return rc;
}

// A function's request code and its two refusals.
struct ZorToneCountedCodes
{
    uint32_t m_nCode;
    ZOR_RESULT m_rcBadHandle;
    ZOR_RESULT m_rcBadCount;
};

// A counted list in a fixed area (dial digits, sequence items): after the handle, refuses a count
// outside 0 to nMaxCount (a negative one would copy a wrapped length); copies the count items into
// the area, the rest stays 0.
template <int32_t nMaxCount, class TRequest, class TItem, size_t nAreaItems>
ZOR_RESULT ZorToneSendCounted(const ZorToneCountedCodes& codes, TItem (TRequest::*pArea)[nAreaItems],
                              ZOR_HANDLE hDevice, const void* pItems, int32_t nCount, uint32_t nParam3,
                              uint32_t nParam4)
{
    static_assert(nMaxCount >= 0 && static_cast<size_t>(nMaxCount) <= nAreaItems, "the items fit the area");
    if (!ZorToneIsDevice(hDevice))
        return codes.m_rcBadHandle;
    if (nCount < 0 || nCount > nMaxCount)
        return codes.m_rcBadCount;
    TRequest request{};
    request.m_hDevice = hDevice;
    if (nCount != 0)
        memcpy(request.*pArea, pItems, static_cast<size_t>(nCount) * sizeof(TItem));
    request.m_nCount = nCount;
    request.m_nParam3 = nParam3;
    request.m_nParam4 = nParam4;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(codes.m_nCode, request, reply);
}
