// The one machine of a process (zor_machine.h): the card's population, the lines between its
// framers and the card's clock, and the steps that boot, pull, insert and shut down.
//
// Locks: m_mtxModels guards the population and the lines; the clock takes it and then the
// card's lock (through SimCard::RunClockFrame) for each frame of a tick, and insertions take
// both, in that order. Both are granted in the order asked, so a control that waits while the
// clock catches up goes in before its next frame. The
// driver never takes either: it reaches the chips through port accesses, which take the card's
// lock only. Nothing calls into Card Services or the device manager while holding them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/card/falc/FalcLine.h"
#include "platform/card/pcmcia/OrderedLock.h"
#include "platform/card/population/CardPopulation.h"

#include "platform/machine/core/CardClock.h"
#include "platform/machine/core/KernelChipClock.h"
#include "platform/machine/core/MachineConfig.h"

namespace ZorMachine
{

class SimMachine
{
public:
    static SimMachine& Instance();

    bool Boot(const MachineConfig& config, std::string* pError);
    void Shutdown();
    bool IsBooted();
    bool LoadDriver();
    void UnloadDriver();
    bool PullCard();
    bool PutCardIn(const MachineConfig& config);
    void AdvanceMilliseconds(std::uint32_t nMilliseconds);

    CardClock& Clock() { return m_clock; }
    // The card's time as its chips read it.
    const ZorCard::ChipClock& ChipTime() const { return m_chipTime; }
    std::uint64_t LineFrames(std::uint32_t nLine);
    MachineConfig Config();
    ZorCard::FalcChip* Framer(std::uint32_t nIndex);
    ZorCard::DspChip* Dsp(std::uint32_t nIndex);
    ZorCard::DspLoadedProgram* DspProgram(std::uint32_t nIndex);

private:
    SimMachine();

    // The card of the configuration into the slot, its chips and lines, events delivered.
    bool Insert(const MachineConfig& config, std::string* pError);
    void WireLines(LineWiring wiring);
    void ApplyFaults(const MachineConfig& config);
    void ClearModels();
    void Tick(std::uint32_t nFrames);
    // One frame of the card's chips, under m_mtxModels and the card's lock.
    void RunFrame();
    // The removal and re-insertion that the configuration's faults schedule in card time.
    void RunScheduledFaults();

    std::mutex m_mtxSteps; // one boot, pull, insertion or shutdown at a time
    ZorCard::OrderedLock m_mtxModels;
    ZorCard::CardPopulation m_population;
    std::vector<std::unique_ptr<ZorCard::FalcLine>> m_lines;
    std::uint32_t m_anLineOfFramer[ZorCard::CardPopulation::kFramers] = {};
    MachineConfig m_config;
    bool m_bBooted = false;
    bool m_bCardIn = false;
    std::uint64_t m_nFrames = 0; // frames of card time, under m_mtxModels
    std::uint64_t m_nInsertedAtFrame = 0;
    std::uint64_t m_nPulledAtFrame = 0;
    bool m_bScheduledPullDone = false;
    bool m_bScheduledReinsertionDone = false;
    KernelChipClock m_chipTime;
    CardClock m_clock;
};

} // namespace ZorMachine
