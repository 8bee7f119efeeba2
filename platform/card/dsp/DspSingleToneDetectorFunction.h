// The single-tone detector (function code 0x16). Init block, 13 words: the minimum tone time in
// ms (word 0), words the model does not use (1, 2 and 9-11: its thresholds are its own), the
// coefficient words 32768 x cos(2 pi f / 8000) of up to six tones (words 3-8; a zero word is no
// tone, as the driver fills the words after its last tone), the data format (word 12).
// A block holds a tone when its strongest tone carries three quarters of the block's power and
// every other tone is 6 dB below it; the tone is notified once as 151 (its index, 0-5), and when
// it ends the detector notifies 152 (the index, the tone's time in ms) and 150.
#pragma once

#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneDetector.h"

namespace ZorCard
{

class DspSingleToneDetectorFunction : public DspToneDetector
{
public:
    static constexpr std::uint32_t kBlockSamples = 160;

    explicit DspSingleToneDetectorFunction(std::uint16_t nHandle);

private:
    bool TakeInit(const std::vector<std::uint16_t>& words, std::vector<std::int16_t>* pCoefficients) override;
    std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const override;
    void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) override;
    void OnToneGone(std::int32_t nTone, std::uint32_t nMs, DspFirmwareContext& context) override;

    bool m_abUsed[DspSignalProtocol::kDetectorTones] = {};
};

} // namespace ZorCard
