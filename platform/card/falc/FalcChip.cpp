/*
 * Host register accesses are sorted by the role the layout gives each offset: they reach the
 * stored registers, the HDLC FIFOs, the interrupt status or the command handler. The line side
 * runs separately, one frame per TransmitFrame or ReceiveFrame call, and reads the mode, loop and
 * time slot selection from the written registers on each call, so a host write takes effect at the
 * next frame. The last frame of each direction is kept so that the two loops can feed it back.
 * Reset, command timing and the violation log share one time source, Now().
 */
#include "platform/card/falc/FalcChip.h"

#include "platform/card/falc/FalcLineMode.h"

#include <cstdio>

namespace ZorCard
{

// Members are built in declaration order, so m_registers and m_interrupts exist before the parts
// that hold references to them. PowerOn runs in the body because it needs the version and chip
// identification already set.
FalcChip::FalcChip(const FalcChipLayout& layout)
    : m_registers(layout), m_interrupts(m_registers), m_transmitter(m_interrupts),
      m_receiver(m_interrupts, m_registers), m_lineStatus(m_registers, m_interrupts),
      m_signalling(m_registers, m_interrupts), m_highway(m_registers), m_lastTransmitted(), m_lastReceived(),
      m_nVersion(layout.nVersion), m_nChipId(layout.nChipId), m_bResetHeld(false), m_bResetIgnored(false),
      m_nBusyReads(0), m_bBusyHeld(false), m_nCommandsLost(0), m_nCommandBusyUntilUs(0), m_pClock(nullptr),
      m_violations(layout.pName)
{
    PowerOn();
}

// Runs at construction and on both edges of the reset input. It leaves the injected busy state,
// the lost-command count, the violation log and the ignored-reset knob alone, so a test's faults
// outlive a reset.
void FalcChip::PowerOn()
{
    m_registers.PowerOn();
    m_registers.Show(FalcReg::Vstr, 0, m_nVersion);
    m_registers.Show(FalcReg::ChipId, 0, m_nChipId);
    m_interrupts.Clear();
    m_transmitter.Clear();
    m_receiver.Clear();
    m_lineStatus.Clear();
    m_signalling.Clear();
    m_highway.Clear();
    m_lastTransmitted = FalcLineFrame{};
    m_lastReceived = FalcLineFrame{};
    m_nCommandBusyUntilUs = 0;
}

std::uint64_t FalcChip::Now() const
{
    return m_pClock != nullptr ? m_pClock->NowMicroseconds() : m_stepClock.NowMicroseconds();
}

void FalcChip::OnHostAccess()
{
    // The step clock moves on host accesses only while no card clock is attached; otherwise time
    // comes from the card alone.
    if (m_pClock == nullptr)
        m_stepClock.OnHostAccess();
}

std::uint8_t FalcChip::ReadRegister(std::uint32_t offset)
{
    OnHostAccess();
    switch (m_registers.Role(offset))
    {
    case FalcRegisterRole::Reserved:
    case FalcRegisterRole::Command:
        return 0;
    case FalcRegisterRole::Fifo:
        return m_registers.ApplyStuckBits(offset, m_receiver.ReadFifo());
    case FalcRegisterRole::InterruptStatus:
        // The role covers a run of status registers, so the offset becomes an index: on the
        // FALC56, 0x6A - 0x68 selects ISR2.
        return m_registers.ApplyStuckBits(offset,
                                          m_interrupts.ReadAndClear(offset - OffsetOf(FalcReg::Isr0)));
    default:
        break;
    }
    // SIS and GIS have the read-only role but are computed at the read, so they must be caught
    // before the stored value is returned. Stuck bits are applied to the computed value.
    if (offset == OffsetOf(FalcReg::Sis))
        return m_registers.ApplyStuckBits(offset, ReadSis());
    if (offset == OffsetOf(FalcReg::Gis))
        return m_registers.ApplyStuckBits(offset, m_interrupts.ReadGis());
    return m_registers.Read(offset);
}

void FalcChip::WriteRegister(std::uint32_t offset, std::uint8_t value)
{
    OnHostAccess();
    // A chip held in reset ignores its host.
    if (m_bResetHeld)
    {
        char detail[48];
        std::snprintf(detail, sizeof(detail), "offset 0x%02X value 0x%02X", offset, value);
        m_violations.Record(kWriteInReset, detail, Now());
        return;
    }
    switch (m_registers.Role(offset))
    {
    case FalcRegisterRole::Fifo:
        m_transmitter.WriteFifo(value);
        return;
    case FalcRegisterRole::Command:
        Command(value);
        return;
    case FalcRegisterRole::Storage:
    case FalcRegisterRole::Split:
    {
        // The old value is taken before the write so that only a 0 to 1 change of FRS forces a
        // resynchronisation; writing 1 over 1 does nothing further.
        const std::uint8_t before = m_registers.Read(offset);
        m_registers.Write(offset, value);
        if (offset == OffsetOf(FalcReg::Rsa4Rdl1, FalcDecIndex))
            m_lineStatus.ResetCounters(value);
        if (offset == OffsetOf(FalcReg::Fmr0) && (value & ~before & FalcBit::FMR0_FRS) != 0)
            m_lineStatus.ForceResynchronisation();
        return;
    }
    default:
        return;
    }
}

void FalcChip::SetReset(bool asserted)
{
    if (m_bResetIgnored)
        return;
    // Held in reset the chip shows its power-on state; released, it starts from it.
    m_bResetHeld = asserted;
    PowerOn();
}

bool FalcChip::InterruptActive() const
{
    // A pending interrupt stays latched when the pin mode hides it, and shows once IPC selects a
    // mode the card can see.
    return m_interrupts.Active() && PinModeSeen();
}

bool FalcChip::PinModeSeen() const
{
    const std::uint8_t mode = m_registers.Written(FalcReg::Ipc) & FalcBit::IPC_IC_MASK;
    return mode == FalcBit::IPC_IC_OPEN_DRAIN || mode == FalcBit::IPC_IC_PUSH_PULL_LOW;
}

bool FalcChip::CommandBusy() const
{
    // Any one of three causes keeps the chip busy. The timed one ends exactly at its limit: a 2 us
    // command given at 100 is busy at 100 and 101, and free at 102.
    return m_bBusyHeld || m_nBusyReads != 0 || Now() < m_nCommandBusyUntilUs;
}

void FalcChip::Command(std::uint8_t command)
{
    if (CommandBusy())
    {
        // A lost command neither runs nor lengthens the busy time of the one before it.
        ++m_nCommandsLost;
        char detail[48];
        std::snprintf(detail, sizeof(detail), "command 0x%02X lost", command);
        m_violations.Record(kCommandWhileBusy, detail, Now());
        return;
    }
    // One write may carry several command bits. They share a single busy time, the longer one if
    // RMC is among them, and run in a fixed order: a block is released before a receiver reset,
    // and the transmitter is reset before a commit.
    m_nCommandBusyUntilUs = Now() + ((command & FalcBit::CMDR_RMC) != 0 ? kRmcBusyUs : kCommandBusyUs);
    if ((command & FalcBit::CMDR_RMC) != 0)
        m_receiver.ReleaseBlock();
    if ((command & FalcBit::CMDR_RRES) != 0)
        m_receiver.Reset();
    if ((command & (FalcBit::CMDR_XRES | FalcBit::CMDR_SRES)) != 0)
        m_transmitter.Reset();
    if ((command & (FalcBit::CMDR_XHF | FalcBit::CMDR_XME)) != 0)
        m_transmitter.Commit((command & FalcBit::CMDR_XME) != 0);
}

std::uint8_t FalcChip::ReadSis()
{
    std::uint8_t sis = m_transmitter.FifoWritable() ? FalcBit::SIS_XFW : 0;
    // The busy flag is taken before the counter drops, so HoldCommandBusy(3) gives three busy
    // reads and the fourth is free, provided the timed part has also ended.
    if (CommandBusy())
        sis |= FalcBit::SIS_CEC;
    if (m_nBusyReads != 0)
        --m_nBusyReads;
    return sis;
}

void FalcChip::ReleaseCommandBusy()
{
    // Ends only the injected busy states; a command still within its execution time stays busy.
    m_bBusyHeld = false;
    m_nBusyReads = 0;
}

void FalcChip::SetVersion(std::uint8_t version)
{
    m_nVersion = version;
    m_registers.Show(FalcReg::Vstr, 0, version);
}

void FalcChip::SetChipIdentification(std::uint8_t id)
{
    m_nChipId = id;
    m_registers.Show(FalcReg::ChipId, 0, id);
}

void FalcChip::SetStuckBits(std::uint32_t offset, std::uint8_t mask, std::uint8_t value)
{
    m_registers.SetStuckBits(offset, mask, value);
}

bool FalcChip::TimeSlotSelected(FalcReg firstRegister, std::uint32_t slot) const
{
    // Slots are numbered from the top bit of the first register: slot 10 is bit 0x20 of the second
    // one.
    const std::uint8_t bits = m_registers.Written(firstRegister, slot / 8);
    return (bits & (0x80u >> (slot % 8))) != 0;
}

bool FalcChip::HdlcTransmitterOn() const
{
    return (m_registers.Written(FalcReg::Ccr1) & FalcBit::CCR1_EITS) != 0;
}

bool FalcChip::LoopOn(FalcReg reg, std::uint8_t bit) const
{
    return (m_registers.Written(reg) & bit) != 0;
}

bool FalcChip::HdlcReceiverOn() const
{
    return HdlcTransmitterOn() && (m_registers.Written(FalcReg::Mode) & FalcBit::MODE_HRAC) != 0;
}

// In the remote loop the line gets back what was received; the transmitter runs
// on unseen.
void FalcChip::TransmitFrame(FalcLineFrame* pFrame)
{
    *pFrame = FalcLineFrame{};
    if (m_bResetHeld)
        return;
    BuildFrame(pFrame);
    // The chip's own frame is saved before the remote loop replaces it, because the local loop
    // must take back what the transmitter built.
    m_lastTransmitted = *pFrame;
    if (LoopOn(FalcReg::Lim1, FalcBit::LIM1_RL))
    {
        *pFrame = m_lastReceived;
        pFrame->bSignal = pFrame->bSignal && (m_registers.Written(FalcReg::Xpm2) & FalcBit::XPM2_XLT) == 0;
    }
}

void FalcChip::BuildFrame(FalcLineFrame* pFrame)
{
    const FalcLineMode mode = FalcLineMode::FromRegisters(m_registers);
    pFrame->bSignal = (m_registers.Written(FalcReg::Xpm2) & FalcBit::XPM2_XLT) == 0;
    pFrame->bT1 = mode.bT1;
    pFrame->nFrameFormat = mode.nFrameFormat;
    pFrame->bCrc4Multiframe = mode.bCrc4Transmit;
    pFrame->bAis = (m_registers.Written(FalcReg::Fmr1) & FalcBit::FMR1_XAIS) != 0;
    // The auxiliary pattern is sent only in E1 mode; in T1 mode the bit is ignored here.
    pFrame->bAuxiliaryPattern = !mode.bT1 && (m_registers.Written(FalcReg::XspFmr5) & FalcBit::XSP_XAP) != 0;
    pFrame->bRemoteAlarm = (m_registers.Written(FalcReg::XswFmr4) & FalcBit::XSW_XRA) != 0;
    m_signalling.Transmit(mode, pFrame);
    if (HdlcTransmitterOn())
    {
        const bool bAppendFcs = (m_registers.Written(FalcReg::Ccr2) & FalcBit::CCR2_XCRC) == 0;
        // Each selected slot takes the next HDLC symbol in ascending slot order. Unselected slots
        // take none, so the symbol stream continues unbroken across frames.
        for (std::uint32_t slot = 0; slot < FalcTimeSlots; ++slot)
            if (TimeSlotSelected(FalcReg::Ttr1, slot))
                pFrame->aHdlc[slot] = m_transmitter.NextSymbol(bAppendFcs);
    }
    m_highway.Transmit(mode, pFrame);
}

bool FalcChip::LineIsT1() const
{
    return FalcLineMode::FromRegisters(m_registers).bT1;
}

// In the local loop the receiver takes the transmitter's frames, whatever the
// line brings.
void FalcChip::ReceiveFrame(const FalcLineFrame* pLineFrame)
{
    if (m_bResetHeld)
        return;
    // The line's frame is kept even while the local loop is on, and a missing one is stored as a
    // default frame, so the remote loop never repeats an older frame.
    m_lastReceived = pLineFrame != nullptr ? *pLineFrame : FalcLineFrame{};
    const FalcLineFrame* pFrame = LoopOn(FalcReg::Lim0, FalcBit::LIM0_LL) ? &m_lastTransmitted : pLineFrame;
    const FalcLineMode mode = FalcLineMode::FromRegisters(m_registers);
    // Line status must see the frame first, since the alignment tested next comes from it. Without
    // a frame or alignment, the highway gets null, signalling is skipped and an HDLC frame in
    // progress is aborted.
    m_lineStatus.ReceiveFrame(mode, pFrame);
    if (pFrame == nullptr || !m_lineStatus.Aligned())
    {
        m_highway.Receive(mode, nullptr);
        m_receiver.Inactive();
        return;
    }
    m_highway.Receive(mode, pFrame);
    m_signalling.Receive(mode, *pFrame);
    if (!HdlcReceiverOn())
    {
        m_receiver.Inactive();
        return;
    }
    const bool bStoreFcs = (m_registers.Written(FalcReg::Ccr2) & FalcBit::CCR2_RCRC) != 0;
    for (std::uint32_t slot = 0; slot < FalcTimeSlots; ++slot)
        if (TimeSlotSelected(FalcReg::Rtr1, slot))
            m_receiver.Receive(pFrame->aHdlc[slot], bStoreFcs);
}

} // namespace ZorCard
