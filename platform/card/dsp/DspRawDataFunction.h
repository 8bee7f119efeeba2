// The common part of the raw-data sender and receiver: the slots and frames of a tone function,
// and the notifications that the data path was enabled or disabled, sent when an enable or
// disable command has been accepted, with that command's task reference.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspRawDataFunction : public DspToneFunction
{
public:
    using DspToneFunction::DspToneFunction;

    std::vector<std::uint16_t> OnCommand(const DspFirmwareCommand& command,
                                         DspFirmwareContext& context) override;

protected:
    // The data path stops (a disable command was accepted), before its notification.
    virtual void OnPathDisabled(DspFirmwareContext& /*context*/) {}

    // Octets as the words of a record, little-endian two to a word; true when the last word
    // holds a single octet.
    static bool PackOctets(const std::vector<std::uint8_t>& octets, std::vector<std::uint16_t>* pWords);
};

} // namespace ZorCard
