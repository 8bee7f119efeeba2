/*
 * Keeps one octet from an accepted init block and repeats it on each output slot in every frame.
 * OnToneCommand must have accepted a block first; until then OnToneFrame leaves the frame
 * untouched.
 */
#include "platform/card/dsp/DspConstValueFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kValueWord = 0;
constexpr std::uint32_t kDataFormatWord = 1;
constexpr std::uint16_t kOctetMask = 0x00FF;

} // namespace

bool DspConstValueFunction::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                          std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    const std::vector<std::uint16_t> words = command.Words();
    // The size is tested first, so the format word is read only from a block that has one. A
    // refused block leaves the earlier octet and flag as they were.
    if (words.size() != DspSignalProtocol::kConstValueInitWords || !IsDataFormat(words[kDataFormatWord]))
    {
        *pReply = {DspFirmwareProtocol::kResultBadData};
        return true;
    }
    // The high byte is dropped: a value word of 0x12D5 sends 0xD5.
    m_nOctet = static_cast<std::uint8_t>(words[kValueWord] & kOctetMask);
    m_bInitialised = true;
    *pReply = {DspFirmwareProtocol::kResultOk};
    return true;
}

void DspConstValueFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    if (!m_bInitialised)
    {
        return;
    }
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, m_nOctet);
    }
}

} // namespace ZorCard
