/*
 * Takes the loader from idle through one armed delay to program entry: a write to the watched word
 * moves it to Starting, and the steps that follow run the delay out.
 */
#include "platform/card/dsp/DspBootLoader.h"

#include "platform/card/dsp/DspBootLoaderProtocol.h"

namespace ZorCard
{

using namespace DspBootLoaderProtocol;

DspBootLoader::DspBootLoader(DspCoreContext& core) : DspBootStage(core) {}

void DspBootLoader::OnResetReleased()
{
    m_eState = m_core.CoreDead() ? DspCoreState::Halted : DspCoreState::BootLoaderIdle;
}

void DspBootLoader::OnDataWritten(std::uint32_t nAddress)
{
    if (m_eState != DspCoreState::BootLoaderIdle || nAddress != kEntryLowAddress)
    {
        return;
    }
    m_eState = DspCoreState::Starting;
    m_delay.Arm(m_core.ResponseDelay());
}

void DspBootLoader::OnStep()
{
    if (!m_delay.Step())
    {
        return;
    }
    // Both words are read only now, so a rewrite during the delay still counts: 0x0002 and 0xA76C
    // give entry 0x2A76C.
    DspMemory& memory = m_core.Memory();
    const std::uint32_t nEntry =
        (static_cast<std::uint32_t>(memory.Read(kEntryHighAddress)) << kEntryHighShift) |
        memory.Read(kEntryLowAddress);
    m_core.EnterProgram(nEntry);
}

} // namespace ZorCard
