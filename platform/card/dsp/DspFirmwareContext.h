// What a function of a DSP program reaches of its program: the event ring, and the program's
// time in steps.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspFirmwareContext
{
public:
    virtual ~DspFirmwareContext() = default;

    // Queues a record for the ring (written once the ring has room).
    virtual void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                        const std::vector<std::uint16_t>& words, bool bOddBytes) = 0;
    virtual std::uint32_t Steps() const = 0;
};

} // namespace ZorCard
