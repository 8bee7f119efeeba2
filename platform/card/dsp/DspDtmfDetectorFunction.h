// The DTMF detector (function code 0x03). Init block, 57 words: the minimum tone time in ms
// (word 0), a word not used, the driver's coefficient words of the row and column tones (words
// 2-6 and 7-11, a fifth tone in each group) and of their second harmonics (words 12-16 and
// 17-21), the digit table (words 22-46: per digit code 0-24, row index << 8 | column index), nine
// detection parameters that the model does not use (its thresholds are its own), the data
// format. A block holds a digit when the strongest row and column tones make a clear pair
// (twist up to 8 dB either way), neither tone comes with a second harmonic as strong as half of
// it, and the digit table names the pair; each digit is notified once as 129.
#pragma once

#include "platform/card/dsp/DspToneDetector.h"

namespace ZorCard
{

class DspDtmfDetectorFunction : public DspToneDetector
{
public:
    static constexpr std::uint32_t kBlockSamples = 205;
    static constexpr std::uint32_t kGroupTones = 5;
    static constexpr std::uint32_t kDigitCodes = 25;

    explicit DspDtmfDetectorFunction(std::uint16_t nHandle);

private:
    bool TakeInit(const std::vector<std::uint16_t>& words, std::vector<std::int16_t>* pCoefficients) override;
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
    void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) override;

    std::uint16_t m_anDigitTable[kDigitCodes] = {};
};

} // namespace ZorCard
