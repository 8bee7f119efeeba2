// The effects generator (function code 0x05). Init block, 9 words: the presets of effect 0
// (words 0-2: the coefficient word 32768 x cos(2 pi f / 8000) of a tone, its amplitude in the
// library's scale, its burst time in ms), of effect 1 (word 3: the noise's seed), of effect 3
// (word 4: the pole of the noise's low-pass, 32768 x a), of effect 4 (word 5: the pattern's
// seed), the effect (word 6, 0-4), a word the model does not use (7), the data format (8).
// While enabled the generator writes on every slot it feeds:
//   0  the tone in bursts: the burst time on, the same time off (a burst time of 0 plays it on);
//   1  white noise, uniform within kNoiseAmplitude, from its seed (0: a seed of its own);
//   2  silence, the line law's code of zero;
//   3  the same noise through a one-pole low-pass of that pole, at the white noise's power;
//   4  the 2^15 - 1 pseudo-random bit pattern (x^15 + x^14 + 1), first bit in each octet's top
//      bit, as octets of data (no codec), from its seed (0: all ones).
// A reset or a new init starts the effect again from its start.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"
#include "platform/card/dsp/DspToneOscillator.h"

namespace ZorCard
{

class DspEffectsFunction : public DspToneFunction
{
public:
    static constexpr double kNoiseAmplitude = 1024.0;
    static constexpr std::uint16_t kTone = 0;
    static constexpr std::uint16_t kNoise = 1;
    static constexpr std::uint16_t kSilence = 2;
    static constexpr std::uint16_t kLowPassNoise = 3;
    static constexpr std::uint16_t kPattern = 4;

    using DspToneFunction::DspToneFunction;

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    std::uint8_t NextOctet(bool bALaw);
    double NextToneSample();
    double NextNoise();
    std::uint8_t NextPatternOctet();

    bool m_bInitialised = false;
    std::vector<std::uint16_t> m_anBlock;
    DspToneOscillator m_tone;
    std::uint32_t m_nBurstSamples = 0;
    std::uint32_t m_nSample = 0;
    std::uint32_t m_nNoise = 0;
    double m_dPole = 0;
    double m_dLowPass = 0;
    std::uint16_t m_nPattern = 0;
};

} // namespace ZorCard
