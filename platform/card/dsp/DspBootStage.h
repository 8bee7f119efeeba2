// The code a processor runs from reset release until it enters the host's program:
// the bootstrap kernel (C548/C549) or the on-chip HPI boot loader (C5400x). Both
// stop at reset and answer the host after a delay counted in model steps.
#pragma once

#include "platform/card/dsp/DspCoreContext.h"
#include "platform/card/dsp/DspCoreState.h"
#include "platform/card/dsp/DspCountdown.h"

#include <cstdint>

namespace ZorCard
{

class DspBootStage
{
public:
    explicit DspBootStage(DspCoreContext& core) : m_core(core) {}
    virtual ~DspBootStage() = default;

    void OnResetAsserted()
    {
        m_delay.Cancel();
        m_eState = DspCoreState::Reset;
    }
    virtual void OnResetReleased() = 0;
    virtual void OnControlWritten(std::uint16_t) {}
    virtual void OnDataWritten(std::uint32_t) {}
    virtual void OnStep() = 0;

    // The core's state while the boot code has it (not asked once a program runs).
    DspCoreState State() const { return m_eState; }

protected:
    DspCoreContext& m_core;
    DspCoreState m_eState = DspCoreState::Reset;
    DspCountdown m_delay;
};

} // namespace ZorCard
