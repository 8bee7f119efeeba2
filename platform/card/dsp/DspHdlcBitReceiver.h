// The line side of the firmware's HDLC receiver: it hunts for a flag, then takes the bits of a
// frame up to the next flag, removing the zero bit that follows five ones; seven ones abort the
// frame and send it hunting again. Bits come as the line brought them (each line octet from its
// most significant bit); frame octets are gathered least significant bit first.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

struct DspHdlcReceivedFrame
{
    std::vector<std::uint8_t> octets; // at most the longest frame's
    bool bAborted = false;            // seven ones came before a closing flag
    bool bOffBoundary = false;        // the closing flag came inside an octet
    bool bTooLong = false;            // octets beyond the longest frame were dropped
};

class DspHdlcBitReceiver
{
public:
    explicit DspHdlcBitReceiver(std::uint32_t nLongest) : m_nLongest(nLongest) {}

    void SetLongest(std::uint32_t nLongest) { m_nLongest = nLongest; }
    // Back to hunting for a flag; what was gathered is forgotten.
    void Reset();
    // One line bit; true when it ended a frame that held any bit (the frame in *pFrame).
    bool Bit(bool bBit, DspHdlcReceivedFrame* pFrame);

private:
    void Keep(bool bBit);
    bool End(DspHdlcReceivedFrame* pFrame, bool bAborted);
    void Restart();

    std::uint32_t m_nLongest;
    bool m_bHunting = true;
    std::uint8_t m_nShift = 0; // the last eight bits, while hunting
    std::uint32_t m_nOnes = 0;
    // The last bits kept wait here: at a closing flag they are the flag's own.
    std::vector<bool> m_delay;
    DspHdlcReceivedFrame m_frame;
    std::uint8_t m_nOctet = 0;
    std::uint32_t m_nOctetBits = 0;
};

} // namespace ZorCard
