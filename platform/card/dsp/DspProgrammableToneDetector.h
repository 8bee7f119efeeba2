// The common part of the single-tone and dual-tone detectors: their init blocks give the minimum
// tone time in ms (word 0) and the coefficient words 32768 x cos(2 pi f / 8000) of up to six
// tones (words 3-8; a zero word is no tone, as the driver fills the words after its last tone);
// the other words before the data format are not used (the model's thresholds are its own).
// What the class finds is notified once with its word, and when it ends the detector notifies
// the status (the word, the time in ms) and the pause.
#pragma once

#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneDetector.h"

namespace ZorCard
{

struct DspProgrammableToneCodes
{
    std::uint32_t nInitWords;
    std::uint16_t nFound;
    std::uint16_t nStatus;
    std::uint16_t nPause;
};

class DspProgrammableToneDetector : public DspToneDetector
{
public:
    static constexpr std::uint32_t kBlockSamples = 160;

    DspProgrammableToneDetector(std::uint16_t nHandle, const DspProgrammableToneCodes& codes);

protected:
    // The indices of the tones the last init gave, rising.
    const std::vector<std::uint32_t>& Tones() const { return m_anTones; }

private:
    bool TakeInit(const std::vector<std::uint16_t>& words, std::vector<std::int16_t>* pCoefficients) override;
    void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) override;
    void OnToneGone(std::int32_t nTone, std::uint32_t nMs, DspFirmwareContext& context) override;

    DspProgrammableToneCodes m_codes;
    std::vector<std::uint32_t> m_anTones;
};

} // namespace ZorCard
