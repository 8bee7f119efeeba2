// The tone detectors: silence, dial tone, DTMF, MF, dual tone, single tone and FSK. Each refuses a
// handle that is not a logical device's before anything is sent; the status outputs are written
// from the reply in every case.
#include <ZorHwDll.h>
#include <ZorHwDllTone.h>
#include <ZorToneIoctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"
#include "library/ZorToneCoefficients.h"
#include "library/ZorToneRc.h"
#include "library/ZorToneRequest.h"

// InitFrequencyDetector checks the count against the first constant and then fills an array meant
// to have the second as its size. A larger limit would let the loop write past the slots.
static_assert(ZOR_TONE_MAX_DETECTOR_FREQUENCIES == ZOR_TONE_DETECTOR_SLOTS, "one slot per frequency");

namespace
{
// The member pointer tells ZorToneReadField which reply field to store and so also fixes the reply
// type. A bad handle returns rcBadHandle before pDigit is touched.
ZOR_RESULT ReadDigit(uint32_t nCode, ZOR_RESULT rcBadHandle, ZOR_HANDLE hDetector, uint8_t* pDigit)
{
    return ZorToneReadField(nCode, rcBadHandle, hDetector, &ZorToneDigitReply::m_nDigit, pDigit);
}

// The same path as ReadDigit, but the result is a 32-bit word taken from the general value reply.
ZOR_RESULT ReadStatus(uint32_t nCode, ZOR_RESULT rcBadHandle, ZOR_HANDLE hDetector, uint32_t* pStatus)
{
    return ZorToneReadField(nCode, rcBadHandle, hDetector, &ZorValueReply::m_nValue, pStatus);
}

// Filled by position: request code, bad-handle code, bad-count code. The last two share a type, so
// swapping them would compile and report the wrong failure.
constexpr ZorToneCountedCodes DUAL_DETECTOR = {ZORTONE_DUAL_DETECTOR_INIT,
                                               ZOR_RC_TONE_DUAL_DETECTOR_INIT_BAD_HANDLE,
                                               ZOR_RC_TONE_DUAL_DETECTOR_BAD_COUNT};
constexpr ZorToneCountedCodes SINGLE_DETECTOR = {ZORTONE_SINGLE_DETECTOR_INIT,
                                                 ZOR_RC_TONE_SINGLE_DETECTOR_INIT_BAD_HANDLE,
                                                 ZOR_RC_TONE_SINGLE_DETECTOR_BAD_COUNT};

// Refuses a count above 6; a negative count computes nothing and is sent as given.
ZOR_RESULT InitFrequencyDetector(const ZorToneCountedCodes& codes, ZOR_HANDLE hDetector, uint32_t nFirst,
                                 const int32_t* pFrequencies, int32_t nCount, uint32_t nParam4,
                                 uint32_t nParam5, uint32_t nParam6)
{
    // The handle is tested before the count, so a call with both wrong gets the handle's code.
    if (!ZorToneIsDevice(hDetector))
        return codes.m_rcBadHandle;
    // This bound protects the coefficient array in the loop below. It has to stay ahead of the
    // first write.
    if (nCount > ZOR_TONE_MAX_DETECTOR_FREQUENCIES)
        return codes.m_rcBadCount;
    // Clearing the request keeps the unused slots at 0: with two frequencies, slots 0 and 1 are
    // computed and the others stay 0.
    ZorToneDetectorInitRequest request{};
    // Each frequency in whole Hz becomes a coefficient with 15 fraction bits: 1000 Hz gives
    // cos(0.7854) * 32768 = 23170.47, stored as 23170, and 2000 Hz gives 0. With a count of 0 or
    // less pFrequencies is never read.
    for (int32_t i = 0; i < nCount; ++i)
        request.m_anCoefficient[i] = ZorToneCoefficients::Goertzel(pFrequencies[i]);
    request.m_hDevice = hDetector;
    request.m_nFirst = nFirst;
    request.m_nCount = nCount;
    request.m_nParam4 = nParam4;
    request.m_nParam5 = nParam5;
    // The last parameter has a 16-bit field, so 0x12345 goes out as 0x2345.
    request.m_nParam6 = ZorLibLow16(nParam6);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(codes.m_nCode, request, reply);
}
} // namespace

// The handle test is made inside ZorToneSendWords, which then sends the three parameters as full
// words in this order.
ZOR_RESULT ZorToneSilenceDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2,
                                      uint32_t nParam3)
{
    return ZorToneSendWords(ZORTONE_SILENCE_DETECTOR_INIT, ZOR_RC_TONE_SILENCE_INIT_BAD_HANDLE, hDetector,
                            nParam1, nParam2, nParam3);
}

// Silence and dial tone report a 32-bit status, whereas the digit detectors report one byte; the
// pointer types differ accordingly.
ZOR_RESULT ZorToneSilenceDetectorStatus(ZOR_HANDLE hDetector, uint32_t* pStatus)
{
    return ReadStatus(ZORTONE_SILENCE_DETECTOR_STATUS, ZOR_RC_TONE_SILENCE_STATUS_BAD_HANDLE, hDetector,
                      pStatus);
}

ZOR_RESULT ZorToneDialtoneDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2)
{
    return ZorToneSendWords(ZORTONE_DIALTONE_DETECTOR_INIT, ZOR_RC_TONE_DIALTONE_INIT_BAD_HANDLE, hDetector,
                            nParam1, nParam2);
}

ZOR_RESULT ZorToneDialtoneDetectorStatus(ZOR_HANDLE hDetector, uint32_t* pStatus)
{
    return ReadStatus(ZORTONE_DIALTONE_DETECTOR_STATUS, ZOR_RC_TONE_DIALTONE_STATUS_BAD_HANDLE, hDetector,
                      pStatus);
}

// Both parameters go out unexamined; the handle is the only argument that can be refused here.
ZOR_RESULT ZorToneDtmfDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2)
{
    return ZorToneSendWords(ZORTONE_DTMF_DETECTOR_INIT, ZOR_RC_TONE_DTMF_DETECTOR_INIT_BAD_HANDLE, hDetector,
                            nParam1, nParam2);
}

ZOR_RESULT ZorToneDtmfDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit)
{
    return ReadDigit(ZORTONE_DTMF_DETECTOR_STATUS, ZOR_RC_TONE_DTMF_DETECTOR_STATUS_BAD_HANDLE, hDetector,
                     pDigit);
}

// ZorToneSendWords does not fit, because the fifth parameter is a 16-bit field after four full
// words. The request is therefore built here and the handle test is repeated by hand.
ZOR_RESULT ZorToneMfDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                                 uint32_t nParam4, uint32_t nParam5)
{
    if (!ZorToneIsDevice(hDetector))
        return ZOR_RC_TONE_MF_DETECTOR_INIT_BAD_HANDLE;
    ZorToneMfDetectorInitRequest request{};
    request.m_hDevice = hDetector;
    request.m_anParam[0] = nParam1;
    request.m_anParam[1] = nParam2;
    request.m_anParam[2] = nParam3;
    request.m_anParam[3] = nParam4;
    // Only the low 16 bits are kept; higher bits are dropped without an error.
    request.m_nParam5 = ZorLibLow16(nParam5);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORTONE_MF_DETECTOR_INIT, request, reply);
}

ZOR_RESULT ZorToneMfDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit)
{
    return ReadDigit(ZORTONE_MF_DETECTOR_STATUS, ZOR_RC_TONE_MF_DETECTOR_STATUS_BAD_HANDLE, hDetector,
                     pDigit);
}

// pFrequencies must hold nCount entries. Dual and single detectors share one request layout and
// differ only in the codes passed, so a change to InitFrequencyDetector affects both.
ZOR_RESULT ZorToneDualDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst, const int32_t* pFrequencies,
                                   int32_t nCount, uint32_t nParam4, uint32_t nParam5, uint32_t nParam6)
{
    return InitFrequencyDetector(DUAL_DETECTOR, hDetector, nFirst, pFrequencies, nCount, nParam4, nParam5,
                                 nParam6);
}

ZOR_RESULT ZorToneDualDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit)
{
    return ReadDigit(ZORTONE_DUAL_DETECTOR_STATUS, ZOR_RC_TONE_DUAL_DETECTOR_STATUS_BAD_HANDLE, hDetector,
                     pDigit);
}

// Takes the same count limit and computes the same coefficients as the dual detector, but reports
// its own refusal codes.
ZOR_RESULT ZorToneSingleDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst, const int32_t* pFrequencies,
                                     int32_t nCount, uint32_t nParam4, uint32_t nParam5, uint32_t nParam6)
{
    return InitFrequencyDetector(SINGLE_DETECTOR, hDetector, nFirst, pFrequencies, nCount, nParam4, nParam5,
                                 nParam6);
}

ZOR_RESULT ZorToneSingleDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit)
{
    return ReadDigit(ZORTONE_SINGLE_DETECTOR_STATUS, ZOR_RC_TONE_SINGLE_DETECTOR_STATUS_BAD_HANDLE, hDetector,
                     pDigit);
}

// One parameter, sent as a full word after the handle.
ZOR_RESULT ZorToneFskDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst)
{
    return ZorToneSendWords(ZORTONE_FSK_DETECTOR_INIT, ZOR_RC_TONE_FSK_DETECTOR_INIT_BAD_HANDLE, hDetector,
                            nFirst);
}
