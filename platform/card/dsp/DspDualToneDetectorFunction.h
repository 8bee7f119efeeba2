// The dual-tone detector (function code 0x15). Init block, 14 words: the minimum tone time in
// ms (word 0), words the model does not use (1, 2 and 9-12: its thresholds are its own), the
// coefficient words 32768 x cos(2 pi f / 8000) of up to six tones (words 3-8; a zero word is no
// tone, as the driver fills the words after its last tone), the data format (word 13).
// A block holds a pair when its two strongest tones make a clear pair (twist up to 6 dB); each
// pair is notified once as 154 (lower index << 8 | higher index), and when it ends the detector
// notifies 155 (the pair word, its time in ms) and 153.
#pragma once

#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneDetector.h"

namespace ZorCard
{

class DspDualToneDetectorFunction : public DspToneDetector
{
public:
    static constexpr std::uint32_t kBlockSamples = 160;

    explicit DspDualToneDetectorFunction(std::uint16_t nHandle);

private:
    bool TakeInit(const std::vector<std::uint16_t>& words, std::vector<std::int16_t>* pCoefficients) override;
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
    void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) override;
    void OnToneGone(std::int32_t nTone, std::uint32_t nMs, DspFirmwareContext& context) override;

    std::vector<std::uint32_t> m_anUsed; // the indices of the tones given
};

} // namespace ZorCard
