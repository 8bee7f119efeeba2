/*
 * Queues bits at one end and hands them to the line as octets at the other. Frame octets are
 * stuffed on the way in, while flags, aborts and fill go in unchanged. The bits queued less the
 * bits sent equal the bits pending, which lets a caller use Queued() as a position and compare it
 * with Sent() later.
 */
#include "platform/card/dsp/DspHdlcBitSender.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kOctetBits = 8;
constexpr std::uint32_t kOnesBeforeStuffing = 5;
constexpr std::uint8_t kAbortOctet = 0xFF;

} // namespace

void DspHdlcBitSender::Clear()
{
    // Discarded bits count as sent, otherwise positions taken from Queued() would never be
    // reached.
    m_nSent += m_bits.size();
    m_bits.clear();
    m_nOnes = 0;
}

void DspHdlcBitSender::Push(bool bBit)
{
    m_bits.push_back(bBit);
    ++m_nQueued;
}

void DspHdlcBitSender::PushOctet(std::uint8_t nOctet)
{
    for (std::uint32_t nBit = 0; nBit < kOctetBits; ++nBit)
    {
        Push(((nOctet >> nBit) & 1) != 0);
    }
    // A flag, abort or fill octet breaks the run of ones, so stuffing starts afresh in the octets
    // that follow.
    m_nOnes = 0;
}

void DspHdlcBitSender::Flag()
{
    PushOctet(kFlag);
}

void DspHdlcBitSender::Octets(const std::vector<std::uint8_t>& octets)
{
    for (const std::uint8_t nOctet : octets)
    {
        for (std::uint32_t nBit = 0; nBit < kOctetBits; ++nBit)
        {
            const bool bOne = ((nOctet >> nBit) & 1) != 0;
            Push(bOne);
            m_nOnes = bOne ? m_nOnes + 1 : 0;
            // The octet 0xFF goes out as 111110111, nine bits, and its last three ones count
            // towards the next octet's run.
            if (m_nOnes == kOnesBeforeStuffing)
            {
                Push(false);
                m_nOnes = 0;
            }
        }
    }
}

void DspHdlcBitSender::Abort()
{
    PushOctet(kAbortOctet);
}

void DspHdlcBitSender::Fill()
{
    PushOctet(m_nFill);
}

std::uint8_t DspHdlcBitSender::TakeOctet()
{
    while (m_bits.size() < kOctetBits)
    {
        Fill();
    }
    std::uint8_t nOctet = 0;
    for (std::uint32_t nBit = 0; nBit < kOctetBits; ++nBit)
    {
        // The first bit queued becomes the most significant: an unstuffed 0x01 leaves as 0x80.
        nOctet = static_cast<std::uint8_t>((nOctet << 1) | (m_bits.front() ? 1 : 0));
        m_bits.pop_front();
    }
    m_nSent += kOctetBits;
    return nOctet;
}

} // namespace ZorCard
