// The constant-value generator (function code 0x08). Init block, 2 words: the value (word 0),
// the data format (word 1). While enabled the generator writes the value's low octet as it is,
// in every data format, on every slot it feeds, so that the value sampler on a looped slot reads
// back the same octet.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"

namespace ZorCard
{

class DspConstValueFunction : public DspToneFunction
{
public:
    using DspToneFunction::DspToneFunction;

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override {}
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    bool m_bInitialised = false;
    std::uint8_t m_nOctet = 0;
};

} // namespace ZorCard
