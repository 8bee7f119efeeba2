// The sine-wave generator (function code 0x09). Init block, 18 words: five components of three
// words each (words 0-14: the coefficient 32768 x cos(2 pi f / 8000), then the first two samples
// the component plays, in the library's scale where amplitude 4096 is 0 dB), the number of
// components used (word 15, 1-5), a word the model does not use (16), the data format (17).
// While enabled the generator writes the sum of its components, each a resonator
// y(n) = 2 cos(2 pi f / 8000) y(n-1) - y(n-2) from its two start samples, on every slot it
// feeds; a reset or a new init starts the components again from their start samples.
#pragma once

#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneFunction.h"

namespace ZorCard
{

class DspSineWaveFunction : public DspToneFunction
{
public:
    using DspToneFunction::DspToneFunction;

private:
    struct Component
    {
        double dTwiceCosine;
        double dFirst;
        double dSecond;
    };

    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);

    Component m_aStart[DspSignalProtocol::kSineComponents] = {};
    std::uint32_t m_nComponents = 0; // 0 until an init is taken
    double m_adLast[DspSignalProtocol::kSineComponents] = {};
    double m_adBefore[DspSignalProtocol::kSineComponents] = {};
};

} // namespace ZorCard
