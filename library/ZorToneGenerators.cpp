// The tone generators: constant value, effects, sine wave, DTMF, and tone sequences. Each refuses
// a handle that is not a logical device's before anything is sent.
#include <ZorHwDll.h>
#include <ZorHwDllTone.h>
#include <ZorToneIoctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"
#include "library/ZorToneCoefficients.h"
#include "library/ZorToneRc.h"
#include "library/ZorToneRequest.h"

// The sine-wave loop is bounded by the slot count, so this keeps the published tone limit equal to
// the number of tones that are really computed.
static_assert(ZOR_TONE_MAX_SINE_TONES == ZOR_TONE_SINE_SLOTS, "one slot per computed tone");

namespace
{
// Request code, bad-handle code and bad-count code, in the order ZorToneSendCounted expects.
constexpr ZorToneCountedCodes SEQUENCE_SEND = {ZORTONE_IO_SEQUENCE_SEND, ZOR_RC_TONE_SEQUENCE_SEND_BAD_HANDLE,
                                               ZOR_RC_TONE_SEQUENCE_SEND_BAD_COUNT};
} // namespace

ZOR_RESULT ZorToneConstValGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, int32_t nValue)
{
    if (!ZorToneIsDevice(hGenerator))
        return ZOR_RC_TONE_CONST_VAL_INIT_BAD_HANDLE;
    ZorToneConstValInitRequest request{};
    request.m_hDevice = hGenerator;
    request.m_nFirst = nFirst;
    // The signed value is reduced to its low 16 bits: -1 becomes 0xFFFF, and 70000 (0x11170)
    // becomes 0x1170, which is 4464.
    request.m_nValue = ZorLibLow16(static_cast<uint32_t>(nValue));
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORTONE_IO_CONST_VAL_GENERATOR_INIT, request, reply);
}

ZOR_RESULT ZorToneEffectsGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, uint32_t nSecond,
                                       uint32_t nThird)
{
    return ZorToneSendWords(ZORTONE_IO_EFFECTS_GENERATOR_INIT, ZOR_RC_TONE_EFFECTS_INIT_BAD_HANDLE,
                            hGenerator, nFirst, nSecond, nThird);
}

// Tests and converts the tones before sending, so the request carries finished oscillator words
// and not frequencies or levels. pTones is not read when nCount is 0 or less.
ZOR_RESULT ZorToneSineWaveGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, const ZorSineWaveTone* pTones,
                                        int32_t nCount, uint32_t nLast)
{
    if (!ZorToneIsDevice(hGenerator))
        return ZOR_RC_TONE_SINE_WAVE_INIT_BAD_HANDLE;
    ZorToneSineWaveInitRequest request{};
    request.m_hDevice = hGenerator;
    request.m_nFirst = nFirst;
    request.m_nCount = nCount; // as given, also above the five computed tones
    request.m_nLast = nLast;
    // Both bounds are needed: nCount keeps the read inside the caller's list, and the slot count
    // keeps the write inside the request. With nCount 7, five tones are tested and computed and
    // the last two are not looked at.
    for (int32_t i = 0; i < nCount && i < static_cast<int32_t>(ZOR_TONE_SINE_SLOTS); ++i)
    {
        // A tone that fails its tests refuses the whole request.
        ZOR_RESULT rc = ZorToneCoefficients::TestSineTone(pTones[i]);
        // Leaving here sends nothing, even if earlier tones already filled their slots, because
        // the exchange comes after the loop.
        if (ZorResultFailed(rc))
            return rc;
        const ZorToneOscillatorWords words =
            ZorToneCoefficients::Oscillator(pTones[i].m_dFrequencyHz, pTones[i].m_dLevelDb);
        // For 1000 Hz at 0 dB the coefficient is 2 * 0.7071 * 16384, stored as 23170, and the
        // start value is -0.7071 * 4096, stored as -2896. At -20 dB the amplitude is 0.1 and the
        // start value becomes -289; the coefficient does not change.
        request.m_aanSlot[i][0] = words.m_nCoefficient;
        request.m_aanSlot[i][1] = 0;
        request.m_aanSlot[i][2] = words.m_nStart;
    }
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORTONE_IO_SINEWAVE_GENERATOR_INIT, request, reply);
}

// nSecond is one byte in the request, so the plain word sender cannot be used. The fields are set
// by name, so the order of these assignments does not matter.
ZOR_RESULT ZorToneDtmfGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, uint32_t nSecond, uint32_t nThird)
{
    if (!ZorToneIsDevice(hGenerator))
        return ZOR_RC_TONE_DTMF_GENERATOR_INIT_BAD_HANDLE;
    ZorToneDtmfGeneratorInitRequest request{};
    request.m_hDevice = hGenerator;
    request.m_nFirst = nFirst;
    request.m_nThird = nThird;
    request.m_nSecond = ZorLibLow8(nSecond);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORTONE_IO_DTMF_GENERATOR_INIT, request, reply);
}

ZOR_RESULT ZorToneSequenceGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nParam1, uint32_t nParam2,
                                        uint32_t nParam3, uint32_t nParam4)
{
    return ZorToneSendWords(ZORTONE_IO_SEQUENCE_GENERATOR_INIT, ZOR_RC_TONE_SEQUENCE_INIT_BAD_HANDLE,
                            hGenerator, nParam1, nParam2, nParam3, nParam4);
}

// The items are 32-bit words, and the copy length follows from the item type of the request's
// area. A count below 0 or above the limit is refused before pItems is read.
ZOR_RESULT ZorToneSequenceSend(ZOR_HANDLE hGenerator, const uint32_t* pItems, int32_t nCount,
                               uint32_t nParam3, uint32_t nParam4)
{
    return ZorToneSendCounted<ZOR_TONE_MAX_SEQUENCE_ITEMS>(
        SEQUENCE_SEND, &ZorToneSequenceSendRequest::m_anItems, hGenerator, pItems, nCount, nParam3, nParam4);
}
