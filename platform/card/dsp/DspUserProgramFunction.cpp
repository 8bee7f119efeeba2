/*
 * Answers three commands of its own and leaves the others to the base, counting its own in
 * m_nOwnCommands whether or not they succeed.
 */
#include "platform/card/dsp/DspUserProgramFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"

namespace ZorCard
{

using namespace DspFirmwareProtocol;

namespace
{
constexpr std::uint16_t kReplyCode = 0x8000;
constexpr std::size_t kNotifyHeadWords = 2;
} // namespace

std::vector<std::uint16_t> DspUserProgramFunction::OnCommand(const DspFirmwareCommand& command,
                                                             DspFirmwareContext& context)
{
    std::vector<std::uint16_t> reply;
    switch (command.nCode)
    {
    case kEcho:
        reply = command.Words();
        break;
    case kNotify:
        reply = PostNotifications(command, context);
        break;
    case kCount:
        // The reply is built before the counter rises, so a count after a single echo gives 1.
        // Only the low 16 bits are sent: 65536 reads as 0.
        reply = {kResultOk, static_cast<std::uint16_t>(m_nOwnCommands)};
        break;
    default:
        // Returning here keeps the base's commands out of the count.
        return DspFirmwareFunction::OnCommand(command, context);
    }
    ++m_nOwnCommands;
    return reply;
}

std::vector<std::uint16_t> DspUserProgramFunction::PostNotifications(const DspFirmwareCommand& command,
                                                                     DspFirmwareContext& context) const
{
    const std::vector<std::uint16_t> words = command.Words();
    // The size test must come first, because words[0] is read right after it.
    if (words.size() < kNotifyHeadWords || words[0] == kReplyCode)
    {
        return {kResultBadData};
    }
    const std::vector<std::uint16_t> data(words.begin() + kNotifyHeadWords, words.end());
    // A count of 0 posts nothing and still answers kResultOk.
    for (std::uint16_t i = 0; i < words[1]; ++i)
    {
        context.Notify(Handle(), words[0], command.nTaskRef, data, false);
    }
    return {kResultOk};
}

} // namespace ZorCard
