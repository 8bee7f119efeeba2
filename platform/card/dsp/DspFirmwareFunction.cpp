/*
 * Answers the commands common to the functions, keeping only an enabled flag, the last connection
 * words and a reset count. An override must pass these commands on here, or that state goes stale.
 */
#include "platform/card/dsp/DspFirmwareFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"

namespace ZorCard
{

using namespace DspFirmwareProtocol;

std::vector<std::uint16_t> DspFirmwareFunction::OnCommand(const DspFirmwareCommand& command,
                                                          DspFirmwareContext& /*context*/)
{
    switch (command.nCode)
    {
    case kOpen:
    case kClose:
        break;
    case kEnable:
        m_bEnabled = true;
        break;
    case kDisable:
        m_bEnabled = false;
        break;
    case kConnect:
    // Disconnect replaces the stored words with its own; it does not clear them.
    case kDisconnect:
        m_connection = command.Words();
        break;
    case kReset:
        ++m_nResets;
        break;
    default:
        return {kResultUnknownCommand};
    }
    return {kResultOk};
}

} // namespace ZorCard
