// The silence detector (function code 0x0C). Init block, 3 words: the level in the library's
// scale (amplitude 4096 is 0 dB) below which the line is quiet (word 0), the minimum silence
// time in ms (word 1), the data format (word 2). The detector measures the power of the first
// slot that feeds it over blocks of 10 ms: a block is quiet when its power is below that of a
// sine of the given amplitude. The status command 0x010A answers the result word and the
// status: 1 once the quiet blocks since the last loud one last the minimum time (at least one
// block), else 0. It sends no notifications.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"

namespace ZorCard
{

class DspSilenceDetectorFunction : public DspToneFunction
{
public:
    static constexpr std::uint32_t kBlockSamples = 80;
    static constexpr std::uint16_t kSilent = 1;
    static constexpr std::uint16_t kNotSilent = 0;

    using DspToneFunction::DspToneFunction;

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);

    bool m_bInitialised = false;
    double m_dQuietPower = 0;
    std::uint32_t m_nMinimumBlocks = 1;
    std::uint32_t m_nSamples = 0;
    double m_dEnergy = 0;
    std::uint32_t m_nQuietBlocks = 0;
};

} // namespace ZorCard
