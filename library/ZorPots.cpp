// The analog telephone-line family: one request each, no local handle checks; the pulse-dial
// count is checked before anything is sent.
#include <string.h>

#include <ZorHwDll.h>
#include <ZorHwDllPots.h>
#include <ZorPotsIoctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"
#include "library/ZorPotsRc.h"

// Strictly less, so at least one zero byte of the zeroed area follows even the longest digit
// string.
static_assert(ZOR_POTS_MAX_DIAL_DIGITS < ZOR_POTS_DIGIT_AREA_CB, "the digits fit the request's area");

ZOR_RESULT ZorPotsOffHook(ZOR_HANDLE hPots)
{
    return ZorLibSendHandle(ZORPOTS_IO_OFF_HOOK, hPots);
}

ZOR_RESULT ZorPotsOnHook(ZOR_HANDLE hPots)
{
    return ZorLibSendHandle(ZORPOTS_IO_ON_HOOK, hPots);
}

// The three words are passed on in the caller's order and without a range check.
ZOR_RESULT ZorPotsHookFlash(ZOR_HANDLE hPots, uint32_t nFirst, uint32_t nSecond, uint32_t nThird)
{
    return ZorLibSendWords(ZORPOTS_IO_HOOK_FLASH, hPots, nFirst, nSecond, nThird);
}

ZOR_RESULT ZorPotsPulseDial(ZOR_HANDLE hPots, uint32_t nFirst, uint32_t nSecond, uint32_t nThird,
                            const uint8_t* pDigits, uint32_t nCount, uint32_t nSixth, uint32_t nSeventh)
{
    // The count sizes the copy into the fixed digit area below, so it must be limited first. A
    // count equal to the maximum is accepted.
    if (nCount > ZOR_POTS_MAX_DIAL_DIGITS)
        return ZOR_RC_POTS_PULSE_DIAL_TOO_MANY_DIGITS;
    ZorPotsPulseDialRequest request{};
    request.m_hDevice = hPots;
    request.m_nFirst = nFirst;
    request.m_nSecond = nSecond;
    request.m_nThird = nThird;
    // With a count of 0 pDigits may be null; memcpy must not get a null pointer even for zero
    // bytes.
    if (nCount != 0)
        memcpy(request.m_abDigits, pDigits, nCount);
    // The digits travel as raw bytes with this count, so the caller's string needs no closing
    // zero.
    request.m_nCount = nCount;
    request.m_nSixth = nSixth;
    request.m_nSeventh = nSeventh;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORPOTS_IO_PULSE_DIAL, request, reply);
}

ZOR_RESULT ZorPotsSetLiMode(ZOR_HANDLE hPots, uint32_t nLiMode)
{
    return ZorLibSendWords(ZORPOTS_IO_SET_LI_MODE, hPots, nLiMode);
}

// The mode comes back through pLiMode; the return value is only the call's result.
ZOR_RESULT ZorPotsGetLiMode(ZOR_HANDLE hPots, uint32_t* pLiMode)
{
    return ZorLibReadWord(ZORPOTS_IO_GET_LI_MODE, hPots, pLiMode);
}
