// One frame of a processor's first highway, which the card wires to a framer's system highway:
// the processor receives what the framer's receiver took off the line in its last frame, and
// what it sends the framer transmits in its next one. The samples are A-law unless the framer's
// line is T1.
#pragma once

#include "platform/card/dsp/DspHighwayFrame.h"
#include "platform/card/falc/FalcChip.h"

#include <cstdint>

namespace ZorCard
{

class CardHighwayFrame : public DspHighwayFrame
{
public:
    explicit CardHighwayFrame(FalcChip& framer) : m_framer(framer) {}

    std::uint8_t Received(std::uint32_t nSlot) const override { return m_framer.SystemSlotReceived(nSlot); }
    void Send(std::uint32_t nSlot, std::uint8_t nOctet) override { m_framer.DriveSystemSlot(nSlot, nOctet); }
    bool IsALaw() const override { return !m_framer.LineIsT1(); }

private:
    FalcChip& m_framer;
};

} // namespace ZorCard
