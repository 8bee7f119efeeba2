/*
 * Turns each received line frame into the FRS0 state and latches an interrupt for the bits that
 * changed. ReceiveFrame drives it: it evaluates the frame, updates FRS0, runs down a forced
 * search, looks for a missing CRC4 multiframe and advances the one-second clock. Injected errors
 * and faults enter from the side and use the same registers and interrupts. FMR1's ECM bit decides
 * whether the counter registers follow the counts at once or change only at each second.
 */
#include "platform/card/falc/FalcLineStatus.h"

namespace ZorCard
{

namespace
{
// Not in ascending bit order: CrcErrors is cleared by 0x08 and EBitErrors by 0x04.
constexpr std::uint8_t DecBit[] = {0x01, 0x02, 0x08, 0x04, 0x10, 0x20}; // by FalcCounter
constexpr std::uint16_t CounterMaximum = 0xFFFF;
constexpr std::uint8_t NoSignal = FalcBit::FRS0_LOS | FalcBit::FRS0_LFA;
constexpr std::uint8_t TransmitLineBits = FalcBit::FRS1_XLS | FalcBit::FRS1_XLO;
constexpr std::uint8_t TimeSlot16Bits = FalcBit::FRS1_TS16LFA | FalcBit::FRS1_TS16AIS | FalcBit::FRS1_TS16RA;
// The search that a forced resynchronisation starts: frame alignment word, the
// frame between, and the word again.
constexpr std::uint32_t ResyncFrames = 3;
// The CRC4 multiframe must be found within 8 ms of frame alignment.
constexpr std::uint32_t MultiframeSearchFrames = 64;

// The bit is set in after and was clear in before.
bool Rising(std::uint8_t before, std::uint8_t after, std::uint8_t bit)
{
    return (after & bit) != 0 && (before & bit) == 0;
}
} // namespace

FalcLineStatus::FalcLineStatus(FalcRegisterFile& registers, FalcInterrupts& interrupts)
    : m_registers(registers), m_interrupts(interrupts), m_nResyncFramesLeft(0), m_nFramesWithoutMultiframe(0),
      m_bInputLost(false)
{
    Clear();
}

void FalcLineStatus::Clear()
{
    // Written directly and not through UpdateFrs0, so a clear latches no interrupt.
    m_nFrs0 = NoSignal;
    m_registers.Show(FalcReg::Frs0, 0, m_nFrs0);
    m_nFrs1 = 0;
    m_registers.Show(FalcReg::Frs1, 0, m_nFrs1);
    for (std::uint16_t& count : m_anCount)
        count = 0;
    m_nFrameInSecond = 0;
    m_nResyncFramesLeft = 0;
    m_nFramesWithoutMultiframe = 0;
    m_bErrorsThisSecond = false;
}

bool FalcLineStatus::Aligned() const
{
    return (m_nFrs0 & FalcBit::FRS0_LFA) == 0;
}

std::uint8_t FalcLineStatus::Evaluate(const FalcLineMode& mode, const FalcLineFrame* pFrame) const
{
    const bool bMultiframeExpected = mode.bT1 || mode.bCrc4Receive;
    const std::uint8_t lostMultiframe = bMultiframeExpected ? FalcBit::FRS0_LMFA : 0;
    // The tests run from the strongest condition down, and the first that holds decides: without a
    // signal, neither AIS nor a remote alarm is reported.
    if (pFrame == nullptr || !pFrame->bSignal || m_bInputLost)
        return NoSignal | lostMultiframe;
    if (pFrame->bAis)
        return FalcBit::FRS0_AIS | FalcBit::FRS0_LFA | lostMultiframe;
    if (pFrame->bAuxiliaryPattern)
        return (mode.bT1 ? 0 : FalcBit::FRS0_AUXP) | FalcBit::FRS0_LFA | lostMultiframe;
    // A framer set up differently from the sender never aligns, and a forced search holds
    // alignment off even on a good frame.
    if (pFrame->bT1 != mode.bT1 || (mode.bT1 && pFrame->nFrameFormat != mode.nFrameFormat) ||
        m_nResyncFramesLeft != 0)
        return FalcBit::FRS0_LFA | lostMultiframe;
    std::uint8_t frs0 = 0;
    if (pFrame->bRemoteAlarm)
        frs0 |= FalcBit::FRS0_RRA;
    // Applies to E1 only, as bCrc4Receive is false for T1; an aligned T1 receiver has its
    // multiframe too.
    if (mode.bCrc4Receive && !pFrame->bCrc4Multiframe)
        frs0 |= FalcBit::FRS0_LMFA;
    return frs0;
}

void FalcLineStatus::UpdateFrs0(std::uint8_t frs0)
{
    const std::uint8_t before = m_nFrs0;
    if (frs0 == before)
        return;
    std::uint8_t isr2 = 0;
    if (Rising(before, frs0, FalcBit::FRS0_LFA))
        isr2 |= FalcBit::ISR2_LFA;
    // With the arguments swapped, Rising finds the falling edge, here alignment regained.
    if (Rising(frs0, before, FalcBit::FRS0_LFA))
        isr2 |= FalcBit::ISR2_FAR;
    if (Rising(before, frs0, FalcBit::FRS0_LMFA))
        isr2 |= FalcBit::ISR2_LMFA;
    if (Rising(frs0, before, FalcBit::FRS0_LMFA))
        isr2 |= FalcBit::ISR2_MFAR;
    // AIS and LOS have one interrupt bit for both directions, so coming and going each raise it;
    // the host reads FRS0 to tell which.
    if (((before ^ frs0) & FalcBit::FRS0_AIS) != 0)
        isr2 |= FalcBit::ISR2_AIS;
    if (((before ^ frs0) & FalcBit::FRS0_LOS) != 0)
        isr2 |= FalcBit::ISR2_LOS;
    if (Rising(before, frs0, FalcBit::FRS0_RRA))
        isr2 |= FalcBit::ISR2_RA;
    if (Rising(frs0, before, FalcBit::FRS0_RRA))
        isr2 |= FalcBit::ISR2_RAR;
    m_nFrs0 = frs0;
    m_registers.Show(FalcReg::Frs0, 0, frs0);
    m_interrupts.Latch(FalcBit::ISR2, isr2);
    if (((before ^ frs0) & FalcBit::FRS0_AUXP) != 0)
        m_interrupts.Latch(FalcBit::ISR3, FalcBit::ISR3_API);
}

void FalcLineStatus::UpdateFrs1(std::uint8_t frs1, std::uint8_t isr1, std::uint8_t isr3)
{
    m_nFrs1 = frs1;
    m_registers.Show(FalcReg::Frs1, 0, frs1);
    if (isr1 != 0)
        m_interrupts.Latch(FalcBit::ISR1, isr1);
    if (isr3 != 0)
        m_interrupts.Latch(FalcBit::ISR3, isr3);
}

// Reported once for each frame alignment that finds no CRC4 multiframe in time.
void FalcLineStatus::SearchMultiframe(const FalcLineMode& mode)
{
    // Relies on FRS0 having been updated for this frame already. Losing alignment or finding the
    // multiframe restarts the count.
    const bool bSearching = mode.bCrc4Receive && Aligned() && (m_nFrs0 & FalcBit::FRS0_LMFA) != 0;
    if (!bSearching)
    {
        m_nFramesWithoutMultiframe = 0;
        return;
    }
    // Equality, not a greater-or-equal test, gives the single report: the count runs on past 64
    // while the search lasts.
    if (++m_nFramesWithoutMultiframe == MultiframeSearchFrames)
        m_interrupts.Latch(FalcBit::ISR0, FalcBit::ISR0_T8MS);
}

void FalcLineStatus::ForceResynchronisation()
{
    m_nResyncFramesLeft = ResyncFrames;
    // LFA shows at once, before the next frame; the other alarm bits stay until that frame is
    // evaluated.
    UpdateFrs0(static_cast<std::uint8_t>(m_nFrs0 | FalcBit::FRS0_LFA));
}

void FalcLineStatus::ReceiveFrame(const FalcLineMode& mode, const FalcLineFrame* pFrame)
{
    // Evaluated before the countdown: after a forced search the next three frames see 3, 2 and 1
    // left and stay unaligned, and the fourth can align again.
    UpdateFrs0(Evaluate(mode, pFrame));
    if (m_nResyncFramesLeft != 0)
        --m_nResyncFramesLeft;
    SearchMultiframe(mode);
    if (++m_nFrameInSecond == FalcFramesPerSecond)
        OneSecond();
}

bool FalcLineStatus::CountersLatchedPerSecond() const
{
    return (m_registers.Written(FalcReg::Fmr1) & FalcBit::FMR1_ECM) != 0;
}

void FalcLineStatus::ShowCounters(const std::uint16_t* pCounts)
{
    for (std::uint32_t i = 0; i < CounterCount; ++i)
    {
        // Each counter has two registers, low octet first: counter 2 with 0x1234 shows 0x34 at
        // offset 4 and 0x12 at offset 5.
        m_registers.Show(FalcReg::Fecl, 2 * i, static_cast<std::uint8_t>(pCounts[i] & 0xFF));
        m_registers.Show(FalcReg::Fecl, 2 * i + 1, static_cast<std::uint8_t>(pCounts[i] >> 8));
    }
}

void FalcLineStatus::OneSecond()
{
    m_nFrameInSecond = 0;
    std::uint8_t isr3 = FalcBit::ISR3_SEC;
    // ES reports that errors were injected during the second just ended, so the flag is cleared
    // only after this test.
    if (m_bErrorsThisSecond)
        isr3 |= FalcBit::ISR3_ES;
    m_bErrorsThisSecond = false;
    if (CountersLatchedPerSecond())
    {
        // The registers show the last second; counting starts again.
        ShowCounters(m_anCount);
        for (std::uint16_t& count : m_anCount)
            count = 0;
    }
    m_interrupts.Latch(FalcBit::ISR3, isr3);
}

void FalcLineStatus::ResetCounters(std::uint8_t decBits)
{
    for (std::uint32_t i = 0; i < CounterCount; ++i)
        if ((decBits & DecBit[i]) != 0)
            m_anCount[i] = 0;
    // In per-second mode the registers keep the last second's values, and the reset affects only
    // the running counts.
    if (!CountersLatchedPerSecond())
        ShowCounters(m_anCount);
}

void FalcLineStatus::InjectErrors(FalcCounter counter, std::uint32_t nErrors)
{
    const std::uint32_t i = static_cast<std::uint32_t>(counter);
    if (i >= CounterCount || nErrors == 0)
        return;
    // Added in 32 bits so that the count stops at its maximum and does not wrap: 0xFFF0 plus 0x20
    // gives 0x10010, stored as 0xFFFF.
    const std::uint32_t sum = m_anCount[i] + nErrors;
    m_anCount[i] = static_cast<std::uint16_t>(sum > CounterMaximum ? CounterMaximum : sum);
    m_bErrorsThisSecond = true;
    if (counter == FalcCounter::CrcErrors)
        m_interrupts.Latch(FalcBit::ISR0, FalcBit::ISR0_CRC);
    if (!CountersLatchedPerSecond())
        ShowCounters(m_anCount);
}

void FalcLineStatus::InjectReceiveSlip(bool bPositive)
{
    m_interrupts.Latch(FalcBit::ISR3, bPositive ? FalcBit::ISR3_SLP : FalcBit::ISR3_SLN);
}

void FalcLineStatus::InjectTransmitSlip(bool bPositive)
{
    m_interrupts.Latch(FalcBit::ISR4, bPositive ? FalcBit::ISR4_XSP : FalcBit::ISR4_XSN);
}

void FalcLineStatus::SetTransmitLineFault(bool bShort, bool bOpen)
{
    const std::uint8_t line =
        static_cast<std::uint8_t>((bShort ? FalcBit::FRS1_XLS : 0) | (bOpen ? FalcBit::FRS1_XLO : 0));
    // Setting the same fault again must not raise XLSC, which reports a change.
    if (line == (m_nFrs1 & TransmitLineBits))
        return;
    // Only the two line bits are replaced; the time slot 16 bits share this register and must
    // survive.
    UpdateFrs1(static_cast<std::uint8_t>((m_nFrs1 & ~TransmitLineBits) | line), FalcBit::ISR1_XLSC, 0);
}

void FalcLineStatus::SetTimeSlot16Status(bool bLossOfMultiframe, bool bAis, bool bRemoteAlarm)
{
    const std::uint8_t ts16 = static_cast<std::uint8_t>((bLossOfMultiframe ? FalcBit::FRS1_TS16LFA : 0) |
                                                        (bAis ? FalcBit::FRS1_TS16AIS : 0) |
                                                        (bRemoteAlarm ? FalcBit::FRS1_TS16RA : 0));
    // The exclusive-or marks bits that were set or cleared, so the end of a condition raises its
    // interrupt just as its start does. With no change, isr3 stays 0 and UpdateFrs1 latches
    // nothing.
    const std::uint8_t changed = static_cast<std::uint8_t>((m_nFrs1 ^ ts16) & TimeSlot16Bits);
    std::uint8_t isr3 = 0;
    if ((changed & FalcBit::FRS1_TS16LFA) != 0)
        isr3 |= FalcBit::ISR3_LMFA16;
    if ((changed & FalcBit::FRS1_TS16AIS) != 0)
        isr3 |= FalcBit::ISR3_AIS16;
    if ((changed & FalcBit::FRS1_TS16RA) != 0)
        isr3 |= FalcBit::ISR3_RA16;
    UpdateFrs1(static_cast<std::uint8_t>((m_nFrs1 & ~TimeSlot16Bits) | ts16), 0, isr3);
}

} // namespace ZorCard
