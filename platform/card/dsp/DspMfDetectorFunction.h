// The MF detector (function code 0x13). Init block, 14 words: the minimum tone time in ms
// (word 0), four words not used (1, 2 and 9-12: the model's thresholds are its own), the
// driver's coefficient words of the system's six tones (words 3-8), the data format (word 13).
// A block holds a digit when its two strongest tones make a clear pair (twist up to 6 dB);
// each digit is notified once as 142 (first index << 8 | second index, the lower first), and
// when it ends the detector notifies 144 (the pair word, the tone's time in ms) and 145.
#pragma once

#include "platform/card/dsp/DspToneDetector.h"

namespace ZorCard
{

class DspMfDetectorFunction : public DspToneDetector
{
public:
    static constexpr std::uint32_t kBlockSamples = 160;
    static constexpr std::uint32_t kTones = 6;

    explicit DspMfDetectorFunction(std::uint16_t nHandle);

private:
    bool TakeInit(const std::vector<std::uint16_t>& words, std::vector<std::int16_t>* pCoefficients) override;
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
    void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) override;
    void OnToneGone(std::int32_t nTone, std::uint32_t nMs, DspFirmwareContext& context) override;
};

} // namespace ZorCard
