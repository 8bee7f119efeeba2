// The single-tone detector (function code 0x16), init block of 13 words (the data format in word
// 12). A block holds a tone when its strongest tone carries three quarters of the block's power
// and every other tone is 6 dB below it; the tone is notified as 151 (its index, 0-5), its end
// as 152 (the index, the tone's time in ms) and 150.
#pragma once

#include "platform/card/dsp/DspProgrammableToneDetector.h"

namespace ZorCard
{

class DspSingleToneDetectorFunction : public DspProgrammableToneDetector
{
public:
    explicit DspSingleToneDetectorFunction(std::uint16_t nHandle);

private:
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
};

} // namespace ZorCard
