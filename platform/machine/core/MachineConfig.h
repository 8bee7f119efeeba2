// What the simulated machine of a process is: the card in its slot, its identity, the line
// accessory, how the card's two lines are wired, how its clock runs, and the faults it shows.
#pragma once

#include <cstdint>
#include <string>

namespace ZorMachine
{

enum class LineWiring
{
    Open,    // nothing connected: each framer's receiver sees no signal
    Looped,  // each line looped back on itself
    Crossed, // line 0 wired to line 1
};

enum class ClockMode
{
    RealTime, // paced to the host's monotonic clock
    Virtual,  // moves only when the process advances it
};

constexpr std::uint32_t kDspCount = 2;

struct MachineConfig
{
    std::string partNumber = "QKB-1012";
    // Identity memory texts; empty keeps the model's own.
    std::string serialNumber;
    std::string firmwareBuild;
    std::string cisRevision;
    std::string userString;
    std::string accessory = "QKM-1021-1-1.0";
    LineWiring wiring = LineWiring::Crossed;
    ClockMode clock = ClockMode::RealTime;

    // Faults of the models.
    bool abDspCoreDead[kDspCount] = {};
    bool abDspKernelSilent[kDspCount] = {};
    bool abDspHostInterruptStuck[kDspCount] = {};
    bool bCardGone = false;   // every read of the card gives 0xFF
    bool bCardAbsent = false; // the pending register's card-absent bit stays set
    // The card is pulled this many milliseconds of card time after its insertion (0: never),
    // and put back this many milliseconds after the pull (0: never).
    std::uint32_t nRemovalAtMs = 0;
    std::uint32_t nReinsertionAfterMs = 0;

    // Not in the machine file: the test harness starts the driver itself.
    bool bLoadDriverOnInsertion = true;
};

} // namespace ZorMachine
