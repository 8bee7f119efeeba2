// The DTMF and MF diallers. Each refuses a handle that is not a logical device's, and a digit
// count outside 0-127, before anything is sent.
#include <ZorHwDll.h>
#include <ZorHwDllTone.h>
#include <ZorToneIoctl.h>
#include "library/ZorToneRc.h"
#include "library/ZorToneRequest.h"

namespace
{
// The codes stand in the order request, bad handle, bad count. Both diallers use the same send
// template, so these constants alone tell their requests and failures apart.
constexpr ZorToneCountedCodes DTMF_DIAL = {ZORTONE_IO_DTMF_DIAL, ZOR_RC_TONE_DTMF_DIAL_BAD_HANDLE,
                                           ZOR_RC_TONE_DTMF_DIAL_BAD_COUNT};
constexpr ZorToneCountedCodes MF_DIAL = {ZORTONE_IO_MF_DIAL, ZOR_RC_TONE_MF_DIAL_BAD_HANDLE,
                                         ZOR_RC_TONE_MF_DIAL_BAD_COUNT};
} // namespace

// The four parameters are sent as full words in argument order, with no check of their values.
ZOR_RESULT ZorToneDtmfDiallerInit(ZOR_HANDLE hDialler, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                                  uint32_t nParam4)
{
    return ZorToneSendWords(ZORTONE_IO_DTMF_DIALLER_INIT, ZOR_RC_TONE_DTMF_DIALLER_INIT_BAD_HANDLE, hDialler,
                            nParam1, nParam2, nParam3, nParam4);
}

// The count decides how many digits are copied, so pDigits needs no terminating zero. 127 digits
// pass and 128 return the bad-count code. A count of 0 is still sent, and pDigits is then not
// read.
ZOR_RESULT ZorToneDtmfDial(ZOR_HANDLE hDialler, const char* pDigits, int32_t nCount, uint32_t nParam3,
                           uint32_t nParam4)
{
    return ZorToneSendCounted<ZOR_TONE_MAX_DIAL_DIGITS>(DTMF_DIAL, &ZorToneDialRequest::m_aDigits, hDialler,
                                                        pDigits, nCount, nParam3, nParam4);
}

ZOR_RESULT ZorToneMfDiallerInit(ZOR_HANDLE hDialler, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                                uint32_t nParam4, uint32_t nParam5)
{
    return ZorToneSendWords(ZORTONE_IO_MF_DIALLER_INIT, ZOR_RC_TONE_MF_DIALLER_INIT_BAD_HANDLE, hDialler,
                            nParam1, nParam2, nParam3, nParam4, nParam5);
}

// Shares the request layout and limit of ZorToneDtmfDial; the digits themselves are not checked
// against the MF set.
ZOR_RESULT ZorToneMfDial(ZOR_HANDLE hDialler, const char* pDigits, int32_t nCount, uint32_t nParam3,
                         uint32_t nParam4)
{
    return ZorToneSendCounted<ZOR_TONE_MAX_DIAL_DIGITS>(MF_DIAL, &ZorToneDialRequest::m_aDigits, hDialler,
                                                        pDigits, nCount, nParam3, nParam4);
}
