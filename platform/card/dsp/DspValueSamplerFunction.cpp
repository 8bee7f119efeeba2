/*
 * Remembers the latest octet from the lowest connected input slot: frames overwrite m_nSample and
 * the read command copies it out, so a read does not wait for a frame.
 */
#include "platform/card/dsp/DspValueSamplerFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

using namespace DspSignalProtocol;

bool DspValueSamplerFunction::OnToneCommand(const DspFirmwareCommand& command,
                                            DspFirmwareContext& /*context*/,
                                            std::vector<std::uint16_t>* pReply)
{
    if (command.nCode == DspToneProtocol::kInit)
    {
        const std::vector<std::uint16_t> words = command.Words();
        const bool bGood = words.size() == kValueSamplerInitWords && IsDataFormat(words[0]);
        // A refused block does not undo an earlier good one.
        m_bInitialised = m_bInitialised || bGood;
        *pReply = {bGood ? DspFirmwareProtocol::kResultOk : DspFirmwareProtocol::kResultBadData};
        return true;
    }
    // A read needs no init; before one it gives 0.
    if (command.nCode == kValueSamplerRead)
    {
        *pReply = {DspFirmwareProtocol::kResultOk, m_nSample};
        return true;
    }
    return false;
}

void DspValueSamplerFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    // The empty test guards front(). With no slot connected, the last octet stays.
    if (m_bInitialised && !InputSlots().empty())
    {
        m_nSample = frame.Received(InputSlots().front());
    }
}

} // namespace ZorCard
