/*
 * Lets the tone function handle a command first, then notifies the host if an enable or disable
 * was accepted; the reply itself is passed on unchanged. It also packs octets into record words
 * for derived classes.
 */
#include "platform/card/dsp/DspRawDataFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspRawDataProtocol.h"

namespace ZorCard
{

std::vector<std::uint16_t> DspRawDataFunction::OnCommand(const DspFirmwareCommand& command,
                                                         DspFirmwareContext& context)
{
    std::vector<std::uint16_t> reply = DspToneFunction::OnCommand(command, context);
    // Accepted means a reply of exactly one word, kResultOk; an empty or longer reply triggers no
    // notification.
    const bool bAccepted = reply.size() == 1 && reply[0] == DspFirmwareProtocol::kResultOk;
    if (bAccepted && command.nCode == DspFirmwareProtocol::kEnable)
    {
        context.Notify(Handle(), DspRawDataProtocol::kNotifyPathEnabled, command.nTaskRef, {}, false);
    }
    else if (bAccepted && command.nCode == DspFirmwareProtocol::kDisable)
    {
        // Called first, so anything a derived class still sends from here precedes the
        // notification that the path is disabled.
        OnPathDisabled(context);
        context.Notify(Handle(), DspRawDataProtocol::kNotifyPathDisabled, command.nTaskRef, {}, false);
    }
    return reply;
}

bool DspRawDataFunction::PackOctets(const std::vector<std::uint8_t>& octets,
                                    std::vector<std::uint16_t>* pWords)
{
    DspFirmwareCommand packed;
    packed.bytes = octets;
    *pWords = packed.Words();
    // Three octets give true, while four or none give false.
    return octets.size() % 2 != 0;
}

} // namespace ZorCard
