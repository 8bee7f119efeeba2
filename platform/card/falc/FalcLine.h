// A T1/E1 line between two framers, on a frame clock that only moves when told.
//
// Each frame (125 microseconds) every framer on the line sends one frame and the
// other end receives it: line state, signalling once per multiframe, one HDLC
// octet per HDLC time slot (a 32-octet block therefore takes 32 frames on one
// 64 kbit/s slot) and the octet of every other time slot. The two ends may be one framer (a loopback); with
// no far end the framer's receiver sees no signal.
#pragma once

#include "platform/card/falc/FalcChip.h"

#include <cstdint>

namespace ZorCard
{

class FalcLine
{
public:
    static constexpr std::uint32_t FramesPerMillisecond = 8;

    // pFarEnd null: nothing connected; pFarEnd == pNearEnd: a loopback.
    FalcLine(FalcChip* pNearEnd, FalcChip* pFarEnd);

    void Advance(std::uint32_t nFrames);
    void AdvanceMilliseconds(std::uint32_t nMilliseconds) { Advance(nMilliseconds * FramesPerMillisecond); }
    std::uint64_t Frames() const { return m_nFrames; }

private:
    void AdvanceOne();

    FalcChip* m_pNearEnd;
    FalcChip* m_pFarEnd;
    std::uint64_t m_nFrames;
};

} // namespace ZorCard
