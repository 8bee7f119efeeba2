// What a program running on the simulated processor reaches of its processor.
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspProgramBus
{
public:
    virtual ~DspProgramBus() = default;

    virtual std::uint16_t ReadWord(std::uint32_t nAddress) = 0;
    virtual void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) = 0;
    // Raise HINT towards the host.
    virtual void RaiseHostInterrupt() = 0;
};

} // namespace ZorCard
