// The on-chip HPI boot loader of the C5400x processors, modelled by its behaviour.
//
// Out of reset the loader waits; the host meanwhile writes the program straight
// into memory through the host port. A host write that lands on data word 0x007F
// (page 0) starts the program, after the loader's response delay, at the entry
// address formed from words 0x007E (bits 16-31) and 0x007F (bits 0-15). The loader
// raises no HINT. It does not change the host port's extended page.
#pragma once

#include "platform/card/dsp/DspBootStage.h"

#include <cstdint>

namespace ZorCard
{

class DspBootLoader : public DspBootStage
{
public:
    explicit DspBootLoader(DspCoreContext& core);

    void OnResetReleased() override;
    void OnDataWritten(std::uint32_t nAddress) override;
    void OnStep() override;
};

} // namespace ZorCard
