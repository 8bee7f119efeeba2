// The MF dialler (function code 0x14). Init block, 16 words: tone time (ms), pause time (ms),
// the six coefficient words of the system's tones (words 2-7), their six initial values (words
// 8-13, which set the level), the data format, a word not used. Dial: per digit the word
// first index << 8 | second index into the six tones, up to the end mark; the dialler plays
// the two tones from the driver's coefficients and initial values and notifies 143 when the
// string has been played.
#pragma once

#include "platform/card/dsp/DspToneDialler.h"

namespace ZorCard
{

class DspMfDiallerFunction : public DspToneDialler
{
public:
    static constexpr std::uint32_t kTones = 6;

    explicit DspMfDiallerFunction(std::uint16_t nHandle);

private:
    bool TakeInit(const std::vector<std::uint16_t>& words) override;
    bool PairOf(std::uint16_t nWord, DspTonePair* pPair) const override;

    std::int16_t m_anCoefficient[kTones] = {};
    std::int16_t m_anInitialValue[kTones] = {};
};

} // namespace ZorCard
