/*
 * Models the chip as a receive queue plus a set of interrupt sources. ReceiveFrame() appends to
 * m_line, FillBlocks() cuts the waiting frames into at most two blocks, the host reads the front
 * block byte by byte, and RMC drops it and pulls in more. Status() combines the latched bits with
 * those derived from the C/I, S/Q and EXIR state, and both the interrupt output and the ISTA read
 * build on it. A host therefore has to read the count and status of a block before it releases the
 * block.
 */
#include "platform/card/isac/IsacChip.h"

#include <algorithm>

namespace ZorCard
{

namespace
{
constexpr std::uint8_t STAR_IDLE = 0x40; // XFW: the transmit FIFO takes data
constexpr std::uint8_t MOR0_IDLE = 0xFF;
constexpr std::uint8_t CIX0_POWER_ON = 0x3F;
constexpr std::uint8_t CODE_MASK = 0x0F;
constexpr std::uint32_t CODE_SHIFT = 2;
constexpr std::uint8_t UNDEFINED_BYTE = 0xFF;
} // namespace

IsacChip::IsacChip()
{
    PowerOn();
}

// Leaves the line queue, the reset flag, the far-end setting, the discarded count and the
// violation log alone; SetReset() handles the first two itself.
void IsacChip::PowerOn()
{
    m_nLatched = 0;
    m_nMask = 0;
    m_nMode = 0;
    m_nExir = 0;
    m_nSpcr = 0;
    m_nCix0 = CIX0_POWER_ON;
    m_nIndication = IsacCi::DI;
    m_nCiChanges = 0;
    m_bSqChange = false;
    m_nSq = 0;
    m_blocks.clear();
}

void IsacChip::SetReset(bool asserted)
{
    // Only the step into reset empties the line, while the registers and blocks are restored on
    // every call, asserted or not.
    if (asserted && !m_bReset)
    {
        m_line.clear(); // the receiver is off: frames on the line are lost
    }
    m_bReset = asserted;
    PowerOn();
}

std::uint8_t IsacChip::Status() const
{
    std::uint8_t nStatus = m_nLatched;
    // CISQ and EXI are worked out afresh on each call and never stored in m_nLatched, so reading
    // ISTA cannot clear them; only clearing their source does.
    if (m_nCiChanges != 0 || m_bSqChange)
    {
        nStatus |= IsacBit::ISTA_CISQ;
    }
    if (m_nExir != 0)
    {
        nStatus |= IsacBit::ISTA_EXI;
    }
    return nStatus;
}

bool IsacChip::InterruptActive() const
{
    return (Status() & ~m_nMask) != 0;
}

std::uint8_t IsacChip::ReadStatus()
{
    const std::uint8_t nShown = static_cast<std::uint8_t>(Status() & ~m_nMask);
    // Only bits that were shown are cleared. With 0x90 latched and mask 0x10, the read returns
    // 0x80 and leaves 0x10 pending until it is unmasked.
    m_nLatched = static_cast<std::uint8_t>(m_nLatched & ~nShown);
    return nShown;
}

std::uint8_t IsacChip::ReadRegister(std::uint32_t offset)
{
    // Addresses repeat every 0x40, so 0x61 reaches the register at 0x21.
    offset %= IsacReg::COUNT;
    if (offset <= IsacReg::RFIFO_LAST)
    {
        // ReadFifo() is bypassed in reset, so such a read logs no violation.
        return m_bReset ? UNDEFINED_BYTE : ReadFifo();
    }
    // RBCL, RBCH and RSTA describe the front block and read 0 when there is none.
    const Block* pBlock = m_blocks.empty() ? nullptr : &m_blocks.front();
    switch (offset)
    {
    case IsacReg::ISTA:
        return ReadStatus();
    case IsacReg::CMDR:
        return STAR_IDLE;
    case IsacReg::MODE:
        return m_nMode;
    case IsacReg::EXIR:
    {
        const std::uint8_t nExir = m_nExir;
        m_nExir = 0;
        return nExir;
    }
    case IsacReg::RBCL:
        // The cast keeps the low byte: a count of 300 (0x12C) gives 0x2C here and 0x01 in RBCH.
        return pBlock != nullptr ? static_cast<std::uint8_t>(pBlock->nFrameCount % COUNT_MODULO) : 0;
    case IsacReg::RBCH:
        if (pBlock == nullptr)
        {
            return 0;
        }
        // OV appears from 4096 bytes on: a count of 4130 leaves 34, so RBCL reads 0x22 and RBCH
        // reads 0x10.
        return static_cast<std::uint8_t>(((pBlock->nFrameCount % COUNT_MODULO) >> 8) |
                                         (pBlock->nFrameCount >= COUNT_MODULO ? IsacBit::RBCH_OV : 0));
    case IsacReg::RSTA:
        // The status stays 0 until the block that ends the frame is at the front.
        return pBlock != nullptr && pBlock->bEnd ? pBlock->nStatus : 0;
    case IsacReg::SPCR:
        return m_nSpcr;
    case IsacReg::CIR0:
    {
        // Built before the change bits are cleared, so the read that clears them still reports
        // them. Indication 0xC with CIC0 set gives 0x30 | 0x40 | 0x02 = 0x72. SQC is not cleared
        // here.
        const std::uint8_t nCir0 =
            static_cast<std::uint8_t>((m_bSqChange ? IsacBit::CIR0_SQC : 0) | IsacBit::CIR0_BAS |
                                      (m_nIndication << CODE_SHIFT) | m_nCiChanges);
        m_nCiChanges = 0;
        return nCir0;
    }
    case IsacReg::MOR0:
        return MOR0_IDLE;
    case IsacReg::SQRR:
        m_bSqChange = false;
        return m_nSq;
    default:
        return 0;
    }
}

void IsacChip::WriteRegister(std::uint32_t offset, std::uint8_t value)
{
    if (m_bReset)
    {
        return;
    }
    switch (offset % IsacReg::COUNT)
    {
    case IsacReg::ISTA:
        m_nMask = value;
        return;
    case IsacReg::CMDR:
        Command(value);
        return;
    case IsacReg::MODE:
        m_nMode = value;
        return;
    case IsacReg::SPCR:
        m_nSpcr = value;
        return;
    case IsacReg::CIR0:
    {
        // Must be stored first, because LastCommand() extracts the code from m_nCix0.
        m_nCix0 = value;
        const std::uint8_t nCode = LastCommand();
        if (m_bFarEndAnswers && (nCode == IsacCi::AR8 || nCode == IsacCi::AR10))
        {
            // The answer arrives within the write itself. Repeating a request whose indication
            // already stands sets no new change bit.
            ReceiveIndication(nCode == IsacCi::AR8 ? IsacCi::AI8 : IsacCi::AI10);
        }
        return;
    }
    default:
        return; // the transmit side and the address registers: nothing that the line sees
    }
}

std::uint8_t IsacChip::ReadFifo()
{
    if (m_blocks.empty())
    {
        Violation("RFIFO read with no receive block");
        return UNDEFINED_BYTE;
    }
    Block& block = m_blocks.front();
    // The read position belongs to the block, so a read past the end consumes nothing and the
    // block stays current until RMC or a receiver reset.
    if (block.nRead >= block.bytes.size())
    {
        Violation("RFIFO read past the " + std::to_string(block.bytes.size()) + " bytes of its block");
        return UNDEFINED_BYTE;
    }
    return block.bytes[block.nRead++];
}

void IsacChip::Command(std::uint8_t value)
{
    if (value & IsacBit::CMDR_RHR)
    {
        // The order matters: the old blocks and their latched bits go first, so that FillBlocks()
        // finds no current block and raises the interrupt for the next frame. An RMC in the same
        // write is ignored.
        m_blocks.clear();
        // A nonzero nSent marks a frame that is partly in the blocks. Frames not yet begun stay
        // queued and are received after the reset.
        if (!m_line.empty() && m_line.front().nSent != 0)
        {
            m_line.pop_front(); // the frame being received is aborted
        }
        m_nLatched = static_cast<std::uint8_t>(m_nLatched & ~(IsacBit::ISTA_RME | IsacBit::ISTA_RPF));
        FillBlocks();
    }
    else if (value & IsacBit::CMDR_RMC)
    {
        ReleaseBlock();
    }
    // Tested on its own, so it also works in the same write as RHR or RMC.
    if (value & IsacBit::CMDR_XRES)
    {
        m_nLatched |= IsacBit::ISTA_XPR; // the transmit FIFO is empty and ready
    }
}

void IsacChip::ReleaseBlock()
{
    if (m_blocks.empty())
    {
        Violation("RMC with no receive block");
        return;
    }
    const Block& block = m_blocks.front();
    // Counted before pop_front(), which ends the life of the block this reference names.
    m_nDiscarded += static_cast<std::uint32_t>(block.bytes.size() - block.nRead);
    m_blocks.pop_front();
    FillBlocks();
    // Needed when a second block was already waiting, as FillBlocks() then raises nothing. If
    // FillBlocks() has just supplied the current block, this only sets the same bit again.
    RaiseBlockInterrupt();
}

void IsacChip::FillBlocks()
{
    // Taken before the loop: a block added behind a current one must stay unannounced until it
    // moves to the front.
    const bool bHadCurrent = !m_blocks.empty();
    while (m_blocks.size() < BLOCKS && !m_line.empty())
    {
        LineFrame& frame = m_line.front();
        Block block;
        // A 70-byte frame gives blocks of 32, 32 and 6 bytes with counts 32, 64 and 70; the third
        // waits until a block is released. A frame of exactly 64 bytes ends with its second full
        // block, with no empty one after it.
        const std::size_t nTake = std::min<std::size_t>(BLOCK_BYTES, frame.bytes.size() - frame.nSent);
        block.bytes.assign(frame.bytes.begin() + static_cast<std::ptrdiff_t>(frame.nSent),
                           frame.bytes.begin() + static_cast<std::ptrdiff_t>(frame.nSent + nTake));
        frame.nSent += nTake;
        block.nFrameCount = static_cast<std::uint32_t>(frame.nSent);
        block.bEnd = frame.nSent == frame.bytes.size();
        block.nStatus = frame.nStatus;
        // Everything needed from the frame has been copied by now, since the pop invalidates the
        // reference. The loop can then start the next frame, so the two blocks may belong to
        // different frames.
        if (block.bEnd)
        {
            m_line.pop_front();
        }
        m_blocks.push_back(std::move(block));
    }
    if (!bHadCurrent)
    {
        RaiseBlockInterrupt();
    }
}

void IsacChip::RaiseBlockInterrupt()
{
    if (!m_blocks.empty())
    {
        m_nLatched |= m_blocks.front().bEnd ? IsacBit::ISTA_RME : IsacBit::ISTA_RPF;
    }
}

void IsacChip::ReceiveFrame(const std::vector<std::uint8_t>& bytes, std::uint8_t status)
{
    // An empty frame would otherwise become a block with no bytes that still raises RME.
    if (m_bReset || bytes.empty())
    {
        return;
    }
    m_line.push_back(LineFrame{bytes, 0, status});
    FillBlocks();
}

void IsacChip::ReceiveIndication(std::uint8_t code)
{
    code &= CODE_MASK;
    if (m_bReset || code == m_nIndication)
    {
        return;
    }
    m_nIndication = code;
    // Stays set until CIR0 is read. If the code changes twice before that, the host sees only the
    // latest one.
    m_nCiChanges |= IsacBit::CIR0_CIC0;
}

void IsacChip::ReceiveSqCode(std::uint8_t code)
{
    if (m_bReset)
    {
        return;
    }
    m_nSq = static_cast<std::uint8_t>(code & CODE_MASK);
    // Set even when the code equals the previous one, unlike the C/I indication.
    m_bSqChange = true;
}

void IsacChip::RaiseExtended(std::uint8_t bits)
{
    if (!m_bReset)
    {
        // Conditions accumulate until EXIR is read, which returns and clears them together.
        m_nExir |= bits;
    }
}

void IsacChip::Violation(const std::string& text)
{
    m_violations.push_back(text);
}

} // namespace ZorCard
