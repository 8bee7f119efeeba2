// The simulated machine of a process: the card in its slot with its chips populated, the
// device manager that loads the card's driver on the insertion, and the card's clock.
//
// A program boots it before its main (the kernel stand-in loads the machine library at process
// start) from the machine file "\Machine.txt" of the CE root or the file that ZOR_MACHINE_FILE
// names, with a default that needs no file; a program that links the opt-out object
// (ZorMachineOptOut) starts without one. Tests boot it through these controls instead, and at
// most one machine exists in a process. Not part of the device's interface.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/core/MachineConfig.h"

#define ZOR_MACHINE_API __attribute__((visibility("default")))

namespace ZorCard
{
class FalcChip;
class DspChip;
} // namespace ZorCard

namespace ZorMachine
{

// Boots the machine: the registry's driver entries, the card inserted and populated, its
// clock running and (unless the configuration says otherwise) the driver loaded by the device
// manager on the insertion. False, with nothing left booted and the reason in *pError, when a
// machine is booted already or a step fails.
ZOR_MACHINE_API bool Boot(const MachineConfig& config, std::string* pError);
// Unloads the driver, removes the card and stops the clock; nothing when not booted.
ZOR_MACHINE_API void Shutdown();
ZOR_MACHINE_API bool IsBooted();

// The device manager's pass over the card in the slot (loads the driver), and the driver's
// unload.
ZOR_MACHINE_API bool LoadDriver();
ZOR_MACHINE_API void UnloadDriver();

// The card leaves the slot as a pulled card does: its contacts break (every read gives 0xFF),
// its interrupt line glitches once, then Card Services reports the removal. False when no
// card is in the slot.
ZOR_MACHINE_API bool PullCard();
// A card of the configuration enters the slot (its chips populated, its lines wired); the
// device manager sees the insertion. False for an unknown part number or a card in the slot.
ZOR_MACHINE_API bool PutCardIn(const MachineConfig& config);

// Virtual time: advances the card's clock (and the kernel's virtual clock, when it runs in
// virtual time) by that many milliseconds. Nothing in real time.
ZOR_MACHINE_API void AdvanceMilliseconds(std::uint32_t nMilliseconds);
// Frames the card's clock handed out, those dropped from a stalled backlog, the largest tick.
ZOR_MACHINE_API std::uint64_t ClockFrames();
ZOR_MACHINE_API std::uint64_t DroppedFrames();
ZOR_MACHINE_API std::uint32_t LargestBurstFrames();
// Frames clocked so far on the line that framer nLine (0 or 1) sends on; 0 while no card is
// populated.
ZOR_MACHINE_API std::uint64_t LineFrames(std::uint32_t nLine);

// The configuration in force (the defaults when not booted).
ZOR_MACHINE_API MachineConfig Config();
// The chip models, null while no card is populated.
ZOR_MACHINE_API ZorCard::FalcChip* Framer(std::uint32_t nIndex);
ZOR_MACHINE_API ZorCard::DspChip* Dsp(std::uint32_t nIndex);

} // namespace ZorMachine

// Called by the kernel stand-in at process start: reads the machine file and boots. A bad
// file or a failed boot is reported on stderr and leaves no machine.
extern "C" ZOR_MACHINE_API void ZorMachineProcessStart();
