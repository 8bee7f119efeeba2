/*
 * Plays the host of a framer's HDLC controller purely through register accesses. After Enable,
 * Send loads the first block and marks the sender busy; the test then alternates line frames with
 * calls of Serve, which reads the pending interrupts and does the rest. Each XPR loads the next
 * block or ends the frame, while RPF blocks gather in m_rx until RME completes them and moves them
 * to the received list.
 */
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <algorithm>

namespace ZorCardTest
{

namespace
{
constexpr std::size_t Block = 32;
}

void HdlcHost::Enable(std::uint32_t slot)
{
    SelectTimeSlot(m_chip, FalcReg::Rtr1, slot);
    SelectTimeSlot(m_chip, FalcReg::Ttr1, slot);
    SetBits(m_chip, FalcReg::Ccr1, FalcBit::CCR1_EITS);
    SetBits(m_chip, FalcReg::Mode, FalcBit::MODE_HRAC);
}

void HdlcHost::Forget()
{
    // Octets of a frame still arriving and the state of a running transmission are kept.
    received.clear();
    nRpf = nRme = nXpr = nXdu = nAlls = nRdo = nFramesSent = nInterrupts = 0;
}

void HdlcHost::Send(const std::vector<std::uint8_t>& frame)
{
    // Call this only when Sending() is false, because it replaces the frame whose blocks are still
    // going out.
    m_tx = frame;
    m_nTxSent = 0;
    m_bBusy = true;
    WriteBlock();
}

void HdlcHost::WriteBlock()
{
    const std::size_t n = std::min(Block, m_tx.size() - m_nTxSent);
    for (std::size_t i = 0; i < n; ++i)
        Write(m_chip, FalcReg::Fifo, m_tx[m_nTxSent + i]);
    m_nTxSent += n;
    // A frame of 40 octets goes out as 32 with XHF alone, then 8 with XME added to close it.
    const bool bLast = m_nTxSent == m_tx.size();
    Write(m_chip, FalcReg::Cmdr, bLast ? (FalcBit::CMDR_XHF | FalcBit::CMDR_XME) : FalcBit::CMDR_XHF);
}

bool HdlcHost::Serve()
{
    const std::uint8_t gis = Read(m_chip, FalcReg::Gis);
    if (gis == 0)
        return false;
    ++nInterrupts;
    if ((gis & 0x01) != 0)
    {
        const std::uint8_t isr0 = Read(m_chip, FalcReg::Isr0, FalcBit::ISR0);
        // RPF goes before RME, so that a full block precedes the frame's tail in m_rx when both
        // are pending.
        if ((isr0 & FalcBit::ISR0_RPF) != 0)
            ServeRpf();
        if ((isr0 & FalcBit::ISR0_RME) != 0)
            ServeRme();
    }
    if ((gis & 0x02) != 0)
    {
        const std::uint8_t isr1 = Read(m_chip, FalcReg::Isr0, FalcBit::ISR1);
        nXdu += (isr1 & FalcBit::ISR1_XDU) != 0;
        nAlls += (isr1 & FalcBit::ISR1_ALLS) != 0;
        nRdo += (isr1 & FalcBit::ISR1_RDO) != 0;
        if ((isr1 & FalcBit::ISR1_XPR) != 0)
            ServeXpr();
    }
    // Other sources are only cleared.
    for (std::uint32_t isr = 2; isr < FalcInterruptRegisters; ++isr)
        if ((gis & (1u << isr)) != 0)
            Read(m_chip, FalcReg::Isr0, isr);
    return true;
}

void HdlcHost::ServeRpf()
{
    ++nRpf;
    for (std::size_t i = 0; i < Block; ++i)
        m_rx.push_back(Read(m_chip, FalcReg::Fifo));
    Write(m_chip, FalcReg::Cmdr, FalcBit::CMDR_RMC);
}

void HdlcHost::ServeRme()
{
    ++nRme;
    ReceivedFrame frame;
    frame.nRbch = Read(m_chip, FalcReg::Rbch);
    frame.nByteCount = Read(m_chip, FalcReg::Rbcl) + 256u * (frame.nRbch & FalcBit::RBCH_COUNT_MASK);
    frame.nStatus = Read(m_chip, FalcReg::Rsis);
    const std::uint32_t last = frame.nByteCount & 0x1F;
    // The count is one above the octets kept: 40 octets count as 41, 41 & 0x1F is 9, and 8 remain
    // after one full block. A zero remainder means 31.
    const std::uint32_t remaining = last == 0 ? 31 : last - 1;
    // Two octets per access from the two FIFO addresses, as a paired read does.
    for (std::uint32_t i = 0; i < remaining; ++i)
        m_rx.push_back(m_chip.ReadRegister(m_chip.OffsetOf(FalcReg::Fifo, i % 2)));
    Write(m_chip, FalcReg::Cmdr, FalcBit::CMDR_RMC);
    frame.octets.swap(m_rx);
    m_rx.clear();
    received.push_back(frame);
}

void HdlcHost::ServeXpr()
{
    ++nXpr;
    if (!m_bBusy)
        return;
    if (m_nTxSent == m_tx.size())
    {
        m_bBusy = false;
        ++nFramesSent;
        return;
    }
    WriteBlock();
}

} // namespace ZorCardTest
