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
    // Microseconds the boot code takes to answer the host (start, block, run).
    virtual std::uint32_t ResponseDelay() const = 0;
    // The card's time in microseconds.
    virtual std::uint64_t NowMicroseconds() const = 0;
    // Something the host did that the chip mis-handles (the kind names it).
    virtual void ReportViolation(const char* pszKind, const char* pszDetail) = 0;
    // Fault knob: the core never executes anything after reset.
    virtual bool CoreDead() const = 0;
    // Fault knob: the bootstrap kernel announces itself but never takes a command.
    virtual bool KernelSilent() const = 0;
};

} // namespace ZorCard
