// What the processor side hears of host-port traffic.
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspHostPortListener
{
public:
    virtual ~DspHostPortListener() = default;

    // The host wrote HPIC (after the port itself acted on it).
    virtual void OnControlWritten(std::uint16_t nValue) = 0;

    // The host stored a word at this 24-bit address.
    virtual void OnDataWritten(std::uint32_t nAddress) = 0;
};

} // namespace ZorCard
