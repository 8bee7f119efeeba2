// The card's time for its chip models when the card shares a process with the kernel
// stand-in: the kernel's own time line, so that the waits of the driver (busy-waits on the
// counter, sleeps) take card time as they do on the device, in real and in virtual time alike,
// and the frames of a virtual card clock that the kernel's line did not see (its owner adds
// them). The kernel's line is taken in forward steps
// only (a reset or a switch of its mode never turns the card's time back).
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/card/chip/ChipClock.h"

namespace ZorMachine
{

class KernelChipClock : public ZorCard::ChipClock
{
public:
    std::uint64_t NowMicroseconds() const override;
    // The card's clock handed the card this many frames of 125 us that the kernel's line did
    // not run with.
    void AddFrames(std::uint32_t nFrames);

private:
    mutable std::mutex m_mutex;
    mutable bool m_bKernelSeen = false;
    mutable std::uint64_t m_nLastKernelUs = 0;
    mutable std::uint64_t m_nNowUs = 0;
};

} // namespace ZorMachine
