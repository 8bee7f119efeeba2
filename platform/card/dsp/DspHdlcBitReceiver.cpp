/*
 * Recovers HDLC frames from single line bits. Until a flag is seen, bits only pass through an
 * eight-bit shift register; after it, Bit() counts ones to tell data, stuffed zeros, flags and
 * aborts apart. Data bits go through a seven-bit delay before they reach an octet, so the bits of
 * a closing flag never get into the frame. One End() serves both flag and abort, and returns the
 * receiver to a fresh frame or to hunting.
 */
#include "platform/card/dsp/DspHdlcBitReceiver.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kOctetBits = 8;
constexpr std::uint8_t kFlag = 0x7E;
constexpr std::uint32_t kStuffedAfterOnes = 5;
constexpr std::uint32_t kFlagOnes = 6;
constexpr std::uint32_t kAbortOnes = 7;
constexpr std::uint32_t kFlagBitsKept = 7; // a flag's zero and six ones

} // namespace

void DspHdlcBitReceiver::Reset()
{
    m_bHunting = true;
    m_nShift = 0;
    Restart();
}

void DspHdlcBitReceiver::Restart()
{
    m_nOnes = 0;
    m_delay.clear();
    m_frame = DspHdlcReceivedFrame();
    m_nOctet = 0;
    m_nOctetBits = 0;
}

bool DspHdlcBitReceiver::Bit(bool bBit, DspHdlcReceivedFrame* pFrame)
{
    if (m_bHunting)
    {
        m_nShift = static_cast<std::uint8_t>((m_nShift << 1) | (bBit ? 1 : 0));
        if (m_nShift == kFlag)
        {
            m_bHunting = false;
            Restart();
        }
        return false;
    }
    if (bBit)
    {
        if (++m_nOnes == kAbortOnes)
        {
            return End(pFrame, true);
        }
        Keep(true);
        return false;
    }
    const std::uint32_t nOnes = m_nOnes;
    m_nOnes = 0;
    // A zero after exactly five ones is dropped before the delay, so 111110 on the line yields
    // five data bits.
    if (nOnes == kStuffedAfterOnes)
    {
        return false; // the inserted zero
    }
    if (nOnes == kFlagOnes)
    {
        return End(pFrame, false);
    }
    Keep(false);
    return false;
}

void DspHdlcBitReceiver::Keep(bool bBit)
{
    m_delay.push_back(bBit);
    if (m_delay.size() <= kFlagBitsKept)
    {
        return;
    }
    const bool bOldest = m_delay.front();
    m_delay.erase(m_delay.begin());
    // Bits enter from position 0 upwards: 1 followed by seven zeros gives 0x01.
    m_nOctet = static_cast<std::uint8_t>(m_nOctet | ((bOldest ? 1 : 0) << m_nOctetBits));
    if (++m_nOctetBits < kOctetBits)
    {
        return;
    }
    // Past the limit the octets are dropped but bits are still counted, so the closing flag is
    // found and the boundary check still holds.
    if (m_frame.octets.size() < m_nLongest)
    {
        m_frame.octets.push_back(m_nOctet);
    }
    else
    {
        m_frame.bTooLong = true;
    }
    m_nOctet = 0;
    m_nOctetBits = 0;
}

// A closing flag (the next frame begins at once) or an abort (hunting again).
bool DspHdlcBitReceiver::End(DspHdlcReceivedFrame* pFrame, bool bAborted)
{
    // Bits still in the delay do not count, so two flags in a row report nothing and leave *pFrame
    // untouched.
    const bool bAny = !m_frame.octets.empty() || m_nOctetBits != 0;
    if (bAny)
    {
        *pFrame = m_frame;
        pFrame->bAborted = bAborted;
        pFrame->bOffBoundary = !bAborted && m_nOctetBits != 0;
    }
    Restart();
    if (bAborted)
    {
        m_bHunting = true;
        // All ones as history means that the next flag has to bring its own opening zero.
        m_nShift = 0xFF;
    }
    return bAny;
}

} // namespace ZorCard
