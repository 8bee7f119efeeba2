// A behavioural stand-in for the program the host loads into a processor. The
// processor hands it control at entry and passes it the host's DSPINT and the
// model's steps; it ends at the next reset.
#pragma once

#include "platform/card/dsp/DspProgramBus.h"

#include <cstdint>

namespace ZorCard
{

class DspProgram
{
public:
    virtual ~DspProgram() = default;

    virtual void OnStart(DspProgramBus& bus, std::uint32_t nEntry) = 0;
    virtual void OnDspInterrupt(DspProgramBus& bus) = 0;
    virtual void OnStep(DspProgramBus& bus) = 0;
    virtual void OnStop() = 0;
};

} // namespace ZorCard
