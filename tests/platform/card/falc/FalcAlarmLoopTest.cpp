// What a framer's alarms, resynchronisation, loops and error sources do on the line: the
// auxiliary pattern, the forced resynchronisation, the local and remote loop, the CRC error
// interrupt, the CRC4 multiframe search time-out and the time slot 16 states.
#include "platform/card/falc/FalcLine.h"
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

class FalcAlarmLoopTest : public FalcUnmaskedPairTest
{
protected:
    void ClearBits(FalcChip& chip, FalcReg reg, std::uint8_t bits)
    {
        Write(chip, reg, static_cast<std::uint8_t>(Read(chip, reg) & ~bits));
    }
    // Both ends driving an E1 line, aligned, every interrupt read away.
    void AlignE1()
    {
        SetUpLine(a, false);
        SetUpLine(b, false);
        line.Advance(2);
        for (std::uint32_t isr = 0; isr < FalcInterruptRegisters; ++isr)
        {
            Isr(a, isr);
            Isr(b, isr);
        }
    }
};

// The unframed 1010 pattern: the far end loses its frames and sees the pattern, and the pattern's
// coming and going each raise ISR3 API.
TEST_P(FalcAlarmLoopTest, TheAuxiliaryPatternReachesTheFarEnd)
{
    AlignE1();
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_XAP);
    line.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_AUXP | FalcBit::FRS0_LFA, Frs0(b));
    EXPECT_EQ(FalcBit::ISR2_LFA, Isr(b, FalcBit::ISR2));
    EXPECT_EQ(FalcBit::ISR3_API, Isr(b, FalcBit::ISR3));
    line.Advance(5);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR3)); // a steady pattern raises nothing more
    ClearBits(a, FalcReg::XspFmr5, FalcBit::XSP_XAP);
    line.Advance(1);
    EXPECT_EQ(0x00, Frs0(b));
    EXPECT_EQ(FalcBit::ISR2_FAR, Isr(b, FalcBit::ISR2));
    EXPECT_EQ(FalcBit::ISR3_API, Isr(b, FalcBit::ISR3));
}

// The bit is FMR5 bit 7 in T1, which sends no pattern: the far end keeps its frames.
TEST_P(FalcAlarmLoopTest, T1HasNoAuxiliaryPattern)
{
    SetUpLine(a, true, 2);
    SetUpLine(b, true, 2);
    line.Advance(2);
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_XAP);
    line.Advance(2);
    EXPECT_EQ(0x00, Frs0(b) & (FalcBit::FRS0_LFA | FalcBit::FRS0_AUXP));
}

// The rising edge of FMR0's resynchronisation bit drops the alignment at once; the search takes
// three frames. A bit that stays set starts no second search.
TEST_P(FalcAlarmLoopTest, ForcedResynchronisationSearchesTheFramesAgain)
{
    AlignE1();
    SetBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    EXPECT_EQ(FalcBit::FRS0_LFA, Frs0(b));
    EXPECT_EQ(FalcBit::ISR2_LFA, Isr(b, FalcBit::ISR2));
    line.Advance(3);
    EXPECT_EQ(FalcBit::FRS0_LFA, Frs0(b));
    line.Advance(1);
    EXPECT_EQ(0x00, Frs0(b));
    EXPECT_EQ(FalcBit::ISR2_FAR, Isr(b, FalcBit::ISR2));

    Write(b, FalcReg::Fmr0, Read(b, FalcReg::Fmr0)); // still set: no edge
    line.Advance(1);
    EXPECT_EQ(0x00, Frs0(b));
    ClearBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR2));
    SetBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    EXPECT_EQ(FalcBit::FRS0_LFA, Frs0(b));
}

// The local loop: a framer with nothing on its line receives its own transmitter.
TEST_P(FalcAlarmLoopTest, TheLocalLoopReceivesTheFramersOwnTransmitter)
{
    FalcLine open(&a, nullptr);
    SetUpLine(a, false);
    open.Advance(2);
    EXPECT_EQ(FalcBit::FRS0_LOS, Frs0(a) & FalcBit::FRS0_LOS);
    SetBits(a, FalcReg::Lim0, FalcBit::LIM0_LL);
    SetBits(a, FalcReg::XswFmr4, FalcBit::XSW_XRA);
    open.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_RRA, Frs0(a));
    ClearBits(a, FalcReg::Lim0, FalcBit::LIM0_LL);
    open.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_LOS, Frs0(a) & FalcBit::FRS0_LOS);
}

// The remote loop: the far end sends back what it receives, so the near end sees its own alarm
// and not the far end's.
TEST_P(FalcAlarmLoopTest, TheRemoteLoopSendsTheReceivedFramesBack)
{
    AlignE1();
    SetBits(b, FalcReg::XswFmr4, FalcBit::XSW_XRA);
    line.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_RRA, Frs0(a));
    SetBits(b, FalcReg::Lim1, FalcBit::LIM1_RL);
    line.Advance(2);
    EXPECT_EQ(0x00, Frs0(a));
    SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_XAIS);
    line.Advance(2);
    EXPECT_EQ(FalcBit::FRS0_AIS, Frs0(a) & FalcBit::FRS0_AIS);
    EXPECT_EQ(FalcBit::FRS0_AIS, Frs0(b) & FalcBit::FRS0_AIS); // b still receives the line
    ClearBits(b, FalcReg::Lim1, FalcBit::LIM1_RL);
    ClearBits(a, FalcReg::Fmr1, FalcBit::FMR1_XAIS);
    line.Advance(2);
    EXPECT_EQ(FalcBit::FRS0_RRA, Frs0(a));
}

// Every CRC error is a block received with an error: ISR0 says so; the other counters do not.
TEST_P(FalcAlarmLoopTest, CrcErrorsRaiseTheirInterrupt)
{
    b.InjectErrors(FalcCounter::FrameErrors, 3);
    b.InjectErrors(FalcCounter::CodeViolations, 3);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_CRC);
    b.InjectErrors(FalcCounter::CrcErrors, 1);
    EXPECT_EQ(FalcBit::ISR0_CRC, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_CRC);
}

// An E1 receiver that expects the CRC4 multiframe and does not find it within 8 ms (64 frames)
// of frame alignment says so once; a new alignment starts the time again.
TEST_P(FalcAlarmLoopTest, TheMultiframeSearchTimesOutOnceAfter8Ms)
{
    AlignE1();
    SetBits(b, FalcReg::Fmr2, FalcBit::FMR2_RFS1);
    line.Advance(63);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_T8MS);
    line.Advance(1);
    EXPECT_EQ(FalcBit::ISR0_T8MS, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_T8MS);
    line.Advance(200);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_T8MS);
    SetBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    line.Advance(3 + 64);
    EXPECT_EQ(FalcBit::ISR0_T8MS, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_T8MS);
    SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_XFS); // the far end sends the multiframe now
    ClearBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    SetBits(b, FalcReg::Fmr0, FalcBit::FMR0_FRS);
    line.Advance(3 + 64);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR0) & FalcBit::ISR0_T8MS);
}

// Time slot 16's states in FRS1 beside the transmit line's, each change with its ISR3 bit.
TEST_P(FalcAlarmLoopTest, TimeSlot16StatesAndTheirInterrupts)
{
    b.SetTransmitLineFault(true, false);
    Isr(b, FalcBit::ISR1);
    b.SetTimeSlot16Status(true, false, false);
    EXPECT_EQ(FalcBit::FRS1_TS16LFA | FalcBit::FRS1_XLS, Read(b, FalcReg::Frs1));
    EXPECT_EQ(FalcBit::ISR3_LMFA16, Isr(b, FalcBit::ISR3));
    b.SetTimeSlot16Status(true, false, false);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR3));
    b.SetTimeSlot16Status(false, true, true);
    EXPECT_EQ(FalcBit::FRS1_TS16AIS | FalcBit::FRS1_TS16RA | FalcBit::FRS1_XLS, Read(b, FalcReg::Frs1));
    EXPECT_EQ(FalcBit::ISR3_LMFA16 | FalcBit::ISR3_AIS16 | FalcBit::ISR3_RA16, Isr(b, FalcBit::ISR3));
    b.SetTransmitLineFault(false, false);
    EXPECT_EQ(FalcBit::FRS1_TS16AIS | FalcBit::FRS1_TS16RA, Read(b, FalcReg::Frs1));
    EXPECT_EQ(FalcBit::ISR1_XLSC, Isr(b, FalcBit::ISR1));
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR3));
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcAlarmLoopTest, ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

} // namespace
} // namespace ZorCardTest
