// The receive side's line state: loss of signal, alignment and alarms with their
// interrupts, the one-second clock with the error counters, slips and the
// transmit line's status.
#include "platform/card/falc/FalcLine.h"
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

// Checks what framer b reports about its receive line while framer a plays the far end. A test
// changes a's transmitter or injects a fault into b, advances the line so that the change arrives,
// and compares the status registers with the interrupt bits. All interrupts are unmasked, and
// Isr() reads a register and so clears it; a comparison therefore covers only what happened since
// the last read, and stray reads between steps would lose events.
class FalcLineStatusTest : public FalcUnmaskedPairTest
{
protected:
    // Joins two neighbouring octets, the low one first: pair 2 is read at indexes 4 and 5, and a
    // count of 300 comes as 0x2C and 0x01. Pairs 0 to 3 are frame errors, code violations, CRC
    // errors and E-bit errors.
    std::uint16_t Counter(FalcChip& chip, std::uint32_t pair)
    {
        return static_cast<std::uint16_t>(Read(chip, FalcReg::Fecl, 2 * pair) |
                                          Read(chip, FalcReg::Fecl, 2 * pair + 1) << 8);
    }
};

TEST_P(FalcLineStatusTest, SignalComesWhenTheFarEndDrivesTheLine)
{
    line.Advance(10); // both transmitters still high impedance after power-on
    EXPECT_EQ(FalcBit::FRS0_LOS | FalcBit::FRS0_LFA, Frs0(b) & (FalcBit::FRS0_LOS | FalcBit::FRS0_LFA));
    // Drops what the idle line raised, so that the next read shows the arrival of the signal
    // alone.
    Isr(b, FalcBit::ISR2);
    SetUpLine(a, false);
    SetUpLine(b, false);
    line.Advance(1);
    EXPECT_EQ(0x00, Frs0(b));
    // ISR2_LOS marks the signal's coming as well as its loss; alignment has a bit for each, FAR
    // here and LFA below.
    EXPECT_EQ(FalcBit::ISR2_LOS | FalcBit::ISR2_FAR, Isr(b, FalcBit::ISR2));

    // The cable pulled at b's input, then put back.
    b.SetLossOfSignal(true);
    line.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_LOS, Frs0(b) & FalcBit::FRS0_LOS);
    EXPECT_EQ(FalcBit::ISR2_LOS | FalcBit::ISR2_LFA, Isr(b, FalcBit::ISR2));
    b.SetLossOfSignal(false);
    line.Advance(1);
    EXPECT_EQ(0x00, Frs0(b));
}

TEST_P(FalcLineStatusTest, AlarmsFromTheFarEnd)
{
    SetUpLine(a, false);
    SetUpLine(b, false);
    line.Advance(2);
    Isr(b, FalcBit::ISR2);
    struct Case
    {
        // The register and bit set in a, then b's expected FRS0 with the alarm on and its ISR2
        // bits when the alarm starts and ends.
        FalcReg reg;
        std::uint8_t bit;
        std::uint8_t frs0;
        std::uint8_t raised;
        std::uint8_t cleared;
    };
    const Case cases[] = {
        {FalcReg::XswFmr4, FalcBit::XSW_XRA, FalcBit::FRS0_RRA, FalcBit::ISR2_RA, FalcBit::ISR2_RAR},
        {FalcReg::Fmr1, FalcBit::FMR1_XAIS, FalcBit::FRS0_AIS | FalcBit::FRS0_LFA,
         FalcBit::ISR2_AIS | FalcBit::ISR2_LFA, FalcBit::ISR2_AIS | FalcBit::ISR2_FAR},
    };
    for (const Case& c : cases)
    {
        SetBits(a, c.reg, c.bit);
        line.Advance(1);
        EXPECT_EQ(c.frs0, Frs0(b));
        EXPECT_EQ(c.raised, Isr(b, FalcBit::ISR2));
        Write(a, c.reg, static_cast<std::uint8_t>(Read(a, c.reg) & ~c.bit));
        line.Advance(1);
        EXPECT_EQ(0x00, Frs0(b));
        EXPECT_EQ(c.cleared, Isr(b, FalcBit::ISR2));
    }
    // An E1 receiver expecting the CRC4 multiframe from a far end that sends none.
    SetBits(b, FalcReg::Fmr2, FalcBit::FMR2_RFS1);
    line.Advance(1);
    EXPECT_EQ(FalcBit::FRS0_LMFA, Frs0(b));
    EXPECT_EQ(FalcBit::ISR2_LMFA, Isr(b, FalcBit::ISR2));
    SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_XFS);
    line.Advance(1);
    EXPECT_EQ(FalcBit::ISR2_MFAR, Isr(b, FalcBit::ISR2));
}

TEST_P(FalcLineStatusTest, CountersLatchedOnceASecond)
{
    SetBits(b, FalcReg::Fmr1, FalcBit::FMR1_ECM);
    // Stops one frame short of the second, so that the errors below still fall into it.
    line.Advance(FalcFramesPerSecond - 1);
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR3) & FalcBit::ISR3_SEC);
    Isr(b, FalcBit::ISR3);
    b.InjectErrors(FalcCounter::FrameErrors, 5);
    b.InjectErrors(FalcCounter::CrcErrors, 300);
    EXPECT_EQ(0u, Counter(b, 0)); // still last second's
    line.Advance(1);
    // ES comes with SEC because the second had errors; the next second has none and raises SEC
    // alone.
    EXPECT_EQ(FalcBit::ISR3_SEC | FalcBit::ISR3_ES, Isr(b, FalcBit::ISR3));
    EXPECT_EQ(5u, Counter(b, 0));
    EXPECT_EQ(300u, Counter(b, 2));
    EXPECT_EQ(0u, Counter(b, 1));
    line.Advance(FalcFramesPerSecond);
    EXPECT_EQ(FalcBit::ISR3_SEC, Isr(b, FalcBit::ISR3));
    // Each latch takes one second's errors only, so a second without errors reads 0 and not the
    // old total.
    EXPECT_EQ(0u, Counter(b, 0));
    EXPECT_EQ(0u, Counter(b, 2));
}

TEST_P(FalcLineStatusTest, CountersRunningUntilDisabledByDec)
{
    b.InjectErrors(FalcCounter::CodeViolations, 7);
    b.InjectErrors(FalcCounter::EBitErrors, 2);
    // Without ECM the counters show injected errors at once, with no second to wait for.
    EXPECT_EQ(7u, Counter(b, 1));
    EXPECT_EQ(2u, Counter(b, 3));
    Write(b, FalcReg::Rsa4Rdl1, 0x02, FalcDecIndex); // DEC: the code violation counter
    // Bit 1 clears pair 1 only; pair 3 keeps its count.
    EXPECT_EQ(0u, Counter(b, 1));
    EXPECT_EQ(2u, Counter(b, 3));
    // 2 + 0xFFFF would wrap to 1 in 16 bits; the counter stops at 0xFFFF instead.
    b.InjectErrors(FalcCounter::EBitErrors, 0xFFFF);
    EXPECT_EQ(0xFFFFu, Counter(b, 3)); // saturates
}

TEST_P(FalcLineStatusTest, SlipsAndTransmitLineFaults)
{
    b.InjectReceiveSlip(true);
    b.InjectReceiveSlip(false);
    EXPECT_EQ(FalcBit::ISR3_SLP | FalcBit::ISR3_SLN, Isr(b, FalcBit::ISR3));
    b.InjectTransmitSlip(true);
    EXPECT_EQ(FalcBit::ISR4_XSP, Isr(b, FalcBit::ISR4));

    b.SetTransmitLineFault(true, false);
    EXPECT_EQ(FalcBit::FRS1_XLS, Read(b, FalcReg::Frs1));
    EXPECT_EQ(FalcBit::ISR1_XLSC, Isr(b, FalcBit::ISR1));
    b.SetTransmitLineFault(true, false); // no change, no interrupt
    EXPECT_EQ(0x00, Isr(b, FalcBit::ISR1));
    // Going straight from one fault to the other is a change too, and raises XLSC again.
    b.SetTransmitLineFault(false, true);
    EXPECT_EQ(FalcBit::FRS1_XLO, Read(b, FalcReg::Frs1));
    EXPECT_EQ(FalcBit::ISR1_XLSC, Isr(b, FalcBit::ISR1));
}

TEST_P(FalcLineStatusTest, NothingConnectedMeansLossOfSignal)
{
    // The null end stands for an open cable: nothing drives a's receiver.
    FalcLine open(&a, nullptr);
    SetUpLine(a, false);
    open.Advance(FalcFramesPerSecond);
    EXPECT_EQ(FalcBit::FRS0_LOS, Frs0(a) & FalcBit::FRS0_LOS);
    // The one-second clock runs on without a received signal.
    EXPECT_EQ(FalcBit::ISR3_SEC, Isr(a, FalcBit::ISR3) & FalcBit::ISR3_SEC);
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcLineStatusTest, ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

} // namespace
} // namespace ZorCardTest
