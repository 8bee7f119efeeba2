/*
 * Gathers a configuration stream bit by bit and runs the start-up countdown that raises DONE.
 * OnShiftDrBit counts the CFG_IN bits and keeps the first 64; OnTckRise hands them to EndStream in
 * Update-DR. A taken stream then lets JSTART load the countdown, which later edges run down.
 */
#include "platform/card/jtag/SpartanTapChip.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kSyncHead[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
constexpr std::uint32_t kBitsPerByte = 8;

} // namespace

SpartanTapChip::SpartanTapChip(std::uint32_t nIdCode, std::uint32_t nUserCode,
                               std::uint32_t nConfigurationBits)
    : TapChip({IR_SPARTAN_BITS, IR_SPARTAN_CAPTURE, IR_SPARTAN_IDCODE, IR_USERCODE}, nIdCode, nUserCode),
      m_nConfigurationBits(nConfigurationBits)
{
}

void SpartanTapChip::SetProgramLine(bool bHigh)
{
    if (!bHigh)
    {
        m_bTaken = false;
        m_bDone = false;
        m_nStartupLeft = 0;
    }
}

std::uint32_t SpartanTapChip::DrLength(std::uint32_t nInstruction) const
{
    return nInstruction == IR_CFG_IN ? 1 : TapChip::DrLength(nInstruction);
}

void SpartanTapChip::OnShiftDrBit(std::uint32_t nInstruction, bool bTdi)
{
    if (nInstruction != IR_CFG_IN)
    {
        return;
    }
    if (!m_bInStream)
    {
        // The count restarts with the next stream's first bit, not in EndStream, so LastStreamBits
        // can still report the finished stream.
        m_bInStream = true;
        m_nBits = 0;
        for (std::uint8_t& nByte : m_abHead)
        {
            nByte = 0;
        }
    }
    if (m_nBits < kHeadBytes * kBitsPerByte)
    {
        // Bit 10 goes to byte 1; the left shift leaves each byte's first bit at the top.
        std::uint8_t& nByte = m_abHead[m_nBits / kBitsPerByte];
        nByte = static_cast<std::uint8_t>((nByte << 1) | (bTdi ? 1 : 0));
    }
    ++m_nBits;
}

void SpartanTapChip::EndStream()
{
    m_bInStream = false;
    ++m_nConfigurations;
    m_reject.clear();
    for (std::uint32_t i = 0; i < kHeadBytes; ++i)
    {
        if (m_nBits < kHeadBytes * kBitsPerByte || m_abHead[i] != kSyncHead[i])
        {
            m_reject = "no dummy and synchronisation word at the stream's start";
            return;
        }
    }
    if (m_nBits != m_nConfigurationBits)
    {
        m_reject = "a stream of " + std::to_string(m_nBits) + " bits for a design of " +
                   std::to_string(m_nConfigurationBits);
        return;
    }
    m_bTaken = true;
}

void SpartanTapChip::OnTckRise(State stateAfter)
{
    // Counting before the load below keeps JSTART's own Update-IR edge out: with 12 clocks, DONE
    // rises on the 12th edge after it.
    if (m_nStartupLeft > 0 && --m_nStartupLeft == 0)
    {
        m_bDone = true;
    }
    if (stateAfter == State::UpdateDr && m_bInStream)
    {
        EndStream();
    }
    if (stateAfter == State::UpdateIr && Instruction() == IR_JSTART && m_bTaken && !m_bDone)
    {
        m_nStartupLeft = m_nStartupClocks;
    }
}

} // namespace ZorCard
