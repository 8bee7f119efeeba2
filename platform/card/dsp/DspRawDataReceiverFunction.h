// The raw-data receiver (function code 0x10). While enabled it takes the octets of its input
// slots, slot by slot in rising order, frame by frame, into a block; a block that reached the
// init block's length goes to the host as a data notification with status 0. A disable hands
// over the octets gathered so far as a block marked as the end of the path's data. An init or a
// reset drops the octets gathered.
#pragma once

#include "platform/card/dsp/DspRawDataFunction.h"
#include "platform/card/dsp/DspRawDataProtocol.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspRawDataReceiverFunction : public DspRawDataFunction
{
public:
    explicit DspRawDataReceiverFunction(std::uint16_t nHandle) : DspRawDataFunction(nHandle) {}

    std::uint16_t BlockOctets() const { return m_nBlockOctets; }
    std::uint32_t BlocksSent() const { return m_nBlocksSent; }

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;
    void OnPathDisabled(DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    void SendBlock(std::uint8_t nStatus, DspFirmwareContext& context);

    std::uint16_t m_nBlockOctets = DspRawDataProtocol::kDefaultBlockOctets;
    std::uint16_t m_nDataFormat = 0;
    std::vector<std::uint8_t> m_block;
    std::uint32_t m_nBlocksSent = 0;
};

} // namespace ZorCard
