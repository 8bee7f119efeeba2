// What the boot code of a processor can use of its processor.
#pragma once

#include "platform/card/dsp/DspMemory.h"

#include <cstdint>

namespace ZorCard
{

class DspCoreContext
{
public:
    virtual ~DspCoreContext() = default;

    virtual DspMemory& Memory() = 0;
    virtual void RaiseHostInterrupt() = 0;
    // Hands the core to the host's program at this entry address.
    virtual void EnterProgram(std::uint32_t nEntry) = 0;
    // Steps the boot code takes to answer the host.
    virtual std::uint32_t ResponseDelay() const = 0;
    // Fault knob: the core never executes anything after reset.
    virtual bool CoreDead() const = 0;
    // Fault knob: the bootstrap kernel announces itself but never takes a command.
    virtual bool KernelSilent() const = 0;
};

} // namespace ZorCard
