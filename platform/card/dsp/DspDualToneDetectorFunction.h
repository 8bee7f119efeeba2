// The dual-tone detector (function code 0x15), init block of 14 words (the data format in word
// 13). A block holds a pair when its two strongest tones make a clear pair (twist up to 6 dB);
// the pair is notified as 154 (lower index << 8 | higher index), its end as 155 (the pair word,
// its time in ms) and 153.
#pragma once

#include "platform/card/dsp/DspProgrammableToneDetector.h"

namespace ZorCard
{

class DspDualToneDetectorFunction : public DspProgrammableToneDetector
{
public:
    explicit DspDualToneDetectorFunction(std::uint16_t nHandle);

private:
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
};

} // namespace ZorCard
