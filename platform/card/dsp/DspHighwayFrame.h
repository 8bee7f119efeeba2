// One 125 microsecond frame of a processor's first highway as the functions of its program see
// it: the octet each time slot brought in, and the octet a function puts out on a slot. The
// octets are G.711 samples, A-law on an E1 line and mu-law on a T1 line. A slot that no function
// writes in a frame carries nothing of the processor's (the framer sends its idle code there).
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspHighwayFrame
{
public:
    static constexpr std::uint32_t kSlots = 32;

    virtual ~DspHighwayFrame() = default;

    // The octet time slot nSlot (0-31) brought in this frame.
    virtual std::uint8_t Received(std::uint32_t nSlot) const = 0;
    // Puts out an octet on time slot nSlot (0-31) in this frame.
    virtual void Send(std::uint32_t nSlot, std::uint8_t nOctet) = 0;
    // True when the slots carry A-law samples (E1), false for mu-law (T1).
    virtual bool IsALaw() const = 0;
};

} // namespace ZorCard
