/*
 * Stands between the firmware's calls and a concrete tone function: a command is offered to the
 * class first, then connection records and resets are handled here, and the base gives the answer.
 * The slot lists built from those records are what the class's frame handler reads from and sends
 * to.
 */
#include "platform/card/dsp/DspToneFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspToneProtocol;

namespace
{

constexpr std::uint32_t kSlotsPerWord = 2;
constexpr std::uint32_t kByteShift = 8;
constexpr std::uint16_t kByteMask = 0x00FF;

} // namespace

std::vector<std::uint16_t> DspToneFunction::OnCommand(const DspFirmwareCommand& command,
                                                      DspFirmwareContext& context)
{
    std::vector<std::uint16_t> reply;
    // A command the class takes ends here; neither the slot lists nor the base see it.
    if (OnToneCommand(command, context, &reply))
    {
        return reply;
    }
    const bool bConnect = command.nCode == DspFirmwareProtocol::kConnect;
    // A malformed record is answered at once, so the base does not handle a connection whose slots
    // were not taken.
    if ((bConnect || command.nCode == DspFirmwareProtocol::kDisconnect) &&
        !TakeConnection(command.Words(), bConnect))
    {
        return {DspFirmwareProtocol::kResultBadData};
    }
    if (command.nCode == DspFirmwareProtocol::kReset)
    {
        OnToneReset();
    }
    return DspFirmwareFunction::OnCommand(command, context);
}

void DspToneFunction::OnFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    if (IsEnabled())
    {
        OnToneFrame(frame, context);
    }
}

bool DspToneFunction::IsDataFormat(std::uint16_t nFormat)
{
    return nFormat <= kHighestDataFormat;
}

// A connect adds the record's slots to its direction, a disconnect takes them away.
bool DspToneFunction::TakeConnection(const std::vector<std::uint16_t>& words, bool bConnect)
{
    // Length and direction are checked before a list is touched, so a refused record changes
    // nothing.
    if (words.size() != kConnectWords || (words[0] != kPipeFeedsFunction && words[0] != kFunctionFeedsPipe))
    {
        return false;
    }
    std::vector<std::uint32_t>& slots = words[0] == kPipeFeedsFunction ? m_anInputSlots : m_anOutputSlots;
    for (std::uint32_t nSlot = 0; nSlot < DspHighwayFrame::kSlots; ++nSlot)
    {
        // Slot 5 lies in word 2 + 5 / 2 = 4, and as an odd slot in its high byte, reached by a
        // shift of 8.
        const std::uint16_t nWord = words[kConnectSlotWord + nSlot / kSlotsPerWord];
        if (((nWord >> ((nSlot % kSlotsPerWord) * kByteShift)) & kByteMask) == 0)
        {
            continue;
        }
        const auto it = std::find(slots.begin(), slots.end(), nSlot);
        // Connecting a listed slot again or disconnecting an unlisted one does nothing, so a list
        // holds no duplicates.
        if (bConnect && it == slots.end())
        {
            slots.push_back(nSlot);
        }
        else if (!bConnect && it != slots.end())
        {
            slots.erase(it);
        }
    }
    // New slots were appended at the end; callers that take front() as the lowest slot need the
    // order restored.
    std::sort(slots.begin(), slots.end());
    return true;
}

} // namespace ZorCard
