// The value sampler (function code 0x12). Init block, 1 word: the data format. While enabled
// the sampler keeps the octet the first slot that feeds it brought in the last frame, as it is
// in every data format; the read command 0x0108 answers the result word and that octet (0
// before the first frame it took).
#pragma once

#include "platform/card/dsp/DspToneFunction.h"

namespace ZorCard
{

class DspValueSamplerFunction : public DspToneFunction
{
public:
    using DspToneFunction::DspToneFunction;

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override { m_nSample = 0; }
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    bool m_bInitialised = false;
    std::uint16_t m_nSample = 0;
};

} // namespace ZorCard
