// The line side of the firmware's HDLC sender: a bit stream of flags, frames with a zero bit
// inserted after every five ones, abort sequences and fill between frames, taken by the line
// one octet at a time. Frame octets go out least significant bit first; each line octet is
// filled from its most significant bit.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace ZorCard
{

class DspHdlcBitSender
{
public:
    static constexpr std::uint8_t kFlag = 0x7E;

    // The octet sent between frames (flags or all ones).
    void SetFill(std::uint8_t nFill) { m_nFill = nFill; }
    // Forgets every bit not yet sent.
    void Clear();

    void Flag();
    // Frame octets, with zero-bit insertion (carried on from the octets before, up to a flag).
    void Octets(const std::vector<std::uint8_t>& octets);
    // Eight ones: the frame under way is abandoned.
    void Abort();
    void Fill();

    std::uint32_t Pending() const { return static_cast<std::uint32_t>(m_bits.size()); }
    // The next line octet; fill bits make up what is missing.
    std::uint8_t TakeOctet();
    // Bits queued and bits sent since the start, counted on without end.
    std::uint64_t Queued() const { return m_nQueued; }
    std::uint64_t Sent() const { return m_nSent; }

private:
    void Push(bool bBit);
    void PushOctet(std::uint8_t nOctet);

    std::deque<bool> m_bits;
    std::uint8_t m_nFill = kFlag;
    std::uint32_t m_nOnes = 0;
    std::uint64_t m_nQueued = 0;
    std::uint64_t m_nSent = 0;
};

} // namespace ZorCard
