// The data converter (function code 0x06). Init block, 2 words: the data format it writes
// (word 0) and the one it reads (word 1), as DspSignalProtocol names them. While enabled it
// takes the octet of the first slot that feeds it, decodes it in the format it reads, encodes
// the sample in the format it writes and puts it on every slot it feeds. An octet of data
// (kFormatOctet) on either side is passed on as it is.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"

namespace ZorCard
{

class DspDataConverterFunction : public DspToneFunction
{
public:
    using DspToneFunction::DspToneFunction;

    // One octet from format nFrom to format nTo on a line of this law.
    static std::uint8_t Convert(std::uint8_t nOctet, std::uint16_t nFrom, std::uint16_t nTo, bool bALawLine);

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override {}
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    bool m_bInitialised = false;
    std::uint16_t m_nFrom = 0;
    std::uint16_t m_nTo = 0;
};

} // namespace ZorCard
