// What the processor core is doing, as tests and the card may ask.
#pragma once

namespace ZorCard
{

enum class DspCoreState
{
    Reset,          // reset input asserted
    Booting,        // out of reset, boot code not yet settled
    Halted,         // not running anything the host can talk to (dead, or no valid stub)
    KernelIdle,     // bootstrap kernel waits at its command block
    KernelBusy,     // bootstrap kernel works on a command block
    BootLoaderIdle, // on-chip loader waits for the entry address
    Starting,       // the program is about to be entered
    Running,        // the host's program runs
};

} // namespace ZorCard
