/*
 * Turns the HDLC symbols of the selected time slots into blocks the host reads through the FIFO.
 * Octets gather in m_fill, full or final blocks move into a ring of PoolCount entries, and the
 * oldest is announced by an interrupt. The host reads it and then calls for ReleaseBlock, which
 * frees the entry and announces the next. When the ring is full, octets are lost but the frame's
 * end is kept back until there is room.
 */
#include "platform/card/falc/FalcHdlcReceiver.h"

#include "platform/card/falc/FalcFcs.h"

namespace ZorCard
{

FalcHdlcReceiver::FalcHdlcReceiver(FalcInterrupts& interrupts, FalcRegisterFile& registers)
    : m_interrupts(interrupts), m_registers(registers)
{
    Clear();
}

void FalcHdlcReceiver::Clear()
{
    m_nHead = 0;
    m_nPools = 0;
    m_bHeadAnnounced = false;
    m_fill.nCount = 0;
    // Data is ignored until a flag or abort has been seen, so reception cannot begin in the middle
    // of a frame.
    m_bHunting = true;
    m_bInFrame = false;
    m_bOverflow = false;
    m_bEndPending = false;
    m_nPendingStatus = 0;
    m_nPendingCount = 0;
    m_nFcs = FalcFcsInitial;
    m_nWireOctets = 0;
    m_nStored = 0;
    m_nDelayed = 0;
}

void FalcHdlcReceiver::Reset()
{
    Clear();
}

void FalcHdlcReceiver::Inactive()
{
    if (m_bInFrame)
        EndFrame(FalcBit::RSIS_RAB);
    m_bHunting = true;
}

void FalcHdlcReceiver::Receive(const FalcHdlcSymbol& symbol, bool bStoreFcs)
{
    switch (symbol.kind)
    {
    case FalcHdlcSymbolKind::None:
        return;
    case FalcHdlcSymbolKind::Flag:
        m_bHunting = false;
        // A closing flag can also open the next frame. Repeated flags between frames report
        // nothing, because a frame starts only with its first data octet.
        if (m_bInFrame)
        {
            std::uint8_t status = 0;
            if (m_nWireOctets >= MinimumFrameOctets)
                status |= FalcBit::RSIS_VFR;
            if (m_nFcs == FalcFcsGoodResidue)
                status |= FalcBit::RSIS_CRC16;
            // Without bStoreFcs the two held octets are dropped when EndFrame clears m_nDelayed.
            if (bStoreFcs)
                for (std::uint32_t i = 0; i < m_nDelayed; ++i)
                    Store(m_abDelay[i]);
            EndFrame(status);
        }
        return;
    case FalcHdlcSymbolKind::Abort:
        m_bHunting = false;
        if (m_bInFrame)
            EndFrame(FalcBit::RSIS_RAB);
        return;
    case FalcHdlcSymbolKind::Data:
        break;
    }
    if (m_bHunting)
        return;
    if (!m_bInFrame)
        StartFrame();
    m_nFcs = FalcFcsUpdate(m_nFcs, symbol.nOctet);
    ++m_nWireOctets;
    // The last two octets stay back until the frame's end shows whether they are its FCS.
    if (m_nDelayed == FcsOctets)
    {
        // For octets A B C D, the arrival of C stores A and that of D stores B, leaving C and D
        // held.
        Store(m_abDelay[0]);
        m_abDelay[0] = m_abDelay[1];
        m_abDelay[1] = symbol.nOctet;
    }
    else
    {
        m_abDelay[m_nDelayed++] = symbol.nOctet;
    }
}

void FalcHdlcReceiver::StartFrame()
{
    m_bInFrame = true;
    m_nFcs = FalcFcsInitial;
    m_nWireOctets = 0;
    m_nStored = 0;
    m_nDelayed = 0;
    // Behind a frame whose status octet still waits for room, this one is lost.
    m_bOverflow = m_bEndPending;
    if (m_bOverflow)
        m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_RDO);
}

void FalcHdlcReceiver::Store(std::uint8_t octet)
{
    if (m_bOverflow)
        return;
    // The overflow flag stays set for the rest of the frame, so RDO is latched once and later
    // octets are dropped even if a block is freed meanwhile.
    if (m_nPools == PoolCount)
    {
        m_bOverflow = true;
        m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_RDO);
        return;
    }
    m_fill.abOctet[m_fill.nCount++] = octet;
    ++m_nStored;
    if (m_fill.nCount == FalcHdlcBlockSize)
        PushFill(false);
}

void FalcHdlcReceiver::EndFrame(std::uint8_t status)
{
    m_bInFrame = false;
    m_nDelayed = 0;
    if (m_bOverflow)
        status |= FalcBit::RSIS_RDO;
    if (m_bEndPending)
        return;
    // The count includes the status octet: 40 stored octets are reported as 41. That octet always
    // fits, as Store pushes m_fill as soon as it is full.
    const std::uint32_t frameCount = m_nStored + 1;
    if (m_nPools == PoolCount)
    {
        m_bEndPending = true;
        m_nPendingStatus = status;
        m_nPendingCount = frameCount;
        return;
    }
    m_fill.abOctet[m_fill.nCount++] = status;
    m_fill.nFrameCount = frameCount;
    m_fill.nStatus = status;
    PushFill(true);
}

void FalcHdlcReceiver::PushFill(bool bFrameEnd)
{
    m_fill.bFrameEnd = bFrameEnd;
    m_fill.nRead = 0;
    // Callers make sure an entry is free first; with a full ring this would overwrite the head.
    m_aPool[(m_nHead + m_nPools) % PoolCount] = m_fill;
    ++m_nPools;
    m_fill.nCount = 0;
    AnnounceHead();
}

void FalcHdlcReceiver::PlacePendingEnd()
{
    if (!m_bEndPending || m_nPools == PoolCount)
        return;
    m_bEndPending = false;
    m_fill.nCount = 0;
    m_fill.abOctet[m_fill.nCount++] = m_nPendingStatus;
    m_fill.nFrameCount = m_nPendingCount;
    m_fill.nStatus = m_nPendingStatus;
    PushFill(true);
}

void FalcHdlcReceiver::AnnounceHead()
{
    // Only one block is announced at a time; those behind it wait for ReleaseBlock.
    if (m_nPools == 0 || m_bHeadAnnounced)
        return;
    m_bHeadAnnounced = true;
    const Block& head = m_aPool[m_nHead];
    if (!head.bFrameEnd)
    {
        m_interrupts.Latch(FalcBit::ISR0, FalcBit::ISR0_RPF);
        return;
    }
    const std::uint32_t count = head.nFrameCount & ByteCountMask;
    std::uint8_t rbch = static_cast<std::uint8_t>((count >> 8) & FalcBit::RBCH_COUNT_MASK);
    if (head.nFrameCount > ByteCountMask)
        rbch |= FalcBit::RBCH_OV;
    // The status and count registers are set before RME is latched, so they describe the announced
    // block.
    m_registers.Show(FalcReg::Rsis, 0, head.nStatus);
    m_registers.Show(FalcReg::Rbcl, 0, static_cast<std::uint8_t>(count & 0xFF));
    m_registers.Show(FalcReg::Rbch, 0, rbch);
    m_interrupts.Latch(FalcBit::ISR0, FalcBit::ISR0_RME);
}

std::uint8_t FalcHdlcReceiver::ReadFifo()
{
    if (m_nPools == 0 || !m_bHeadAnnounced)
        return 0;
    Block& head = m_aPool[m_nHead];
    // Reading does not free the block, and reads past its end give 0.
    return head.nRead < head.nCount ? head.abOctet[head.nRead++] : 0;
}

void FalcHdlcReceiver::ReleaseBlock()
{
    if (m_nPools == 0)
        return;
    m_nHead = (m_nHead + 1) % PoolCount;
    --m_nPools;
    m_bHeadAnnounced = false;
    // The waiting frame end takes the entry just freed, behind any blocks already queued, which
    // keeps the frames in order.
    PlacePendingEnd();
    AnnounceHead();
}

} // namespace ZorCard
