// The command register's busy bit and the interrupt latching, masks and output.
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

// Drives a single framer with no line attached: each test gets a fresh chip of each kind, writes
// its registers or injects an event, and then reads back the busy bit, the interrupt registers or
// the output. Reading an interrupt status register clears it, and the output falls once nothing is
// latched, so the order of the reads is part of what is tested. The mask and status registers are
// reached through Imr0 and Isr0 with the interrupt register's number as index.
class FalcCommandInterruptTest : public ::testing::TestWithParam<ChipKind>
{
protected:
    bool CommandBusy() { return (Read(chip, FalcReg::Sis) & FalcBit::SIS_CEC) != 0; }

    std::unique_ptr<FalcChip> m_pChip = MakeChip(GetParam());
    // Bound to the object m_pChip owns, so it must stay declared after it: members are initialised
    // in order of declaration.
    FalcChip& chip = *m_pChip;
};

TEST_P(FalcCommandInterruptTest, CommandsCompleteAtOnceByDefault)
{
    Write(chip, FalcReg::Cmdr, 0x51);
    EXPECT_FALSE(CommandBusy());
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_RMC);
    EXPECT_FALSE(CommandBusy());
    EXPECT_EQ(0u, chip.CommandsLostWhileBusy());
}

TEST_P(FalcCommandInterruptTest, BusyForCountedReadsOfSis)
{
    // CommandBusy() is itself the read that uses up the count, so exactly three calls answer true.
    chip.HoldCommandBusy(3);
    EXPECT_TRUE(CommandBusy());
    EXPECT_TRUE(CommandBusy());
    EXPECT_TRUE(CommandBusy());
    EXPECT_FALSE(CommandBusy());
    EXPECT_FALSE(CommandBusy());
}

TEST_P(FalcCommandInterruptTest, BusyUntilReleasedLosesCommands)
{
    // A set mask bit blocks its source; the complement leaves XPR alone able to latch in ISR1.
    Write(chip, FalcReg::Imr0, static_cast<std::uint8_t>(~FalcBit::ISR1_XPR), FalcBit::ISR1);
    chip.HoldCommandBusyUntilReleased();
    // Unlike the counted hold, no number of reads ends this one.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(CommandBusy());
    // A transmitter reset written while busy is lost: no XPR follows it.
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_SRES);
    EXPECT_EQ(1u, chip.CommandsLostWhileBusy());
    EXPECT_EQ(0x00, Read(chip, FalcReg::Isr0, FalcBit::ISR1));
    chip.ReleaseCommandBusy();
    EXPECT_FALSE(CommandBusy());
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_SRES);
    // The same command now raises XPR, so its absence above came from the busy state and not from
    // the mask.
    EXPECT_EQ(FalcBit::ISR1_XPR, Read(chip, FalcReg::Isr0, FalcBit::ISR1));
}

TEST_P(FalcCommandInterruptTest, MaskedSourceDoesNotLatch)
{
    // Power-on: everything masked.
    chip.InjectReceiveSlip(true);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Gis));
    EXPECT_FALSE(chip.InterruptActive());
    // Unmasking later does not bring back what was masked.
    Write(chip, FalcReg::Imr0, static_cast<std::uint8_t>(~FalcBit::ISR3_SLN), FalcBit::ISR3);
    EXPECT_FALSE(chip.InterruptActive());
    chip.InjectReceiveSlip(true); // still masked (SLP)
    EXPECT_FALSE(chip.InterruptActive());
    chip.InjectReceiveSlip(false); // unmasked (SLN)
    EXPECT_TRUE(chip.InterruptActive());
    // 0x08 is bit 3, the one for ISR3; reading GIS leaves the cause latched, and the read of ISR3
    // below clears it.
    EXPECT_EQ(0x08, Read(chip, FalcReg::Gis));
    EXPECT_EQ(FalcBit::ISR3_SLN, Read(chip, FalcReg::Isr0, FalcBit::ISR3));
    EXPECT_FALSE(chip.InterruptActive());
}

TEST_P(FalcCommandInterruptTest, OutputFollowsIsrWhateverThePinMode)
{
    UnmaskAll(chip);
    for (std::uint8_t ipc : {0x01, 0x03, 0x00})
    {
        Write(chip, FalcReg::Ipc, ipc);
        chip.InjectTransmitSlip(false);
        EXPECT_TRUE(chip.InterruptActive()) << "IPC " << int(ipc);
        EXPECT_EQ(FalcBit::ISR4_XSN, Read(chip, FalcReg::Isr0, FalcBit::ISR4));
        EXPECT_FALSE(chip.InterruptActive());
    }
}

TEST_P(FalcCommandInterruptTest, StuckInterruptAndGisFaults)
{
    chip.SetStuckInterrupt(true);
    EXPECT_TRUE(chip.InterruptActive());
    // Emptying the interrupt registers would drop a normal output, but not a stuck one.
    for (std::uint32_t i = 0; i < FalcInterruptRegisters; ++i)
        Read(chip, FalcReg::Isr0, i);
    EXPECT_TRUE(chip.InterruptActive());
    chip.SetStuckInterrupt(false);
    EXPECT_FALSE(chip.InterruptActive());

    chip.SetGisOverride(0xFF);
    EXPECT_EQ(0xFF, Read(chip, FalcReg::Gis));
    // A negative value takes the override away, and GIS again shows what is latched, here nothing.
    chip.SetGisOverride(-1);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Gis));
}

TEST_P(FalcCommandInterruptTest, ResetClearsPendingInterrupts)
{
    UnmaskAll(chip);
    chip.InjectReceiveSlip(true);
    ASSERT_TRUE(chip.InterruptActive());
    // The reset drops the latched slip and also puts back the power-on masks, which the second
    // slip shows.
    chip.SetReset(true);
    EXPECT_FALSE(chip.InterruptActive());
    chip.SetReset(false);
    chip.InjectReceiveSlip(true); // masked again after the reset
    EXPECT_FALSE(chip.InterruptActive());
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcCommandInterruptTest,
                         ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

} // namespace
} // namespace ZorCardTest
