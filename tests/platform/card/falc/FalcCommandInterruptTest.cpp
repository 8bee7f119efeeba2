// The command register's busy bit and the interrupt latching, masks and output.
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

class FalcCommandInterruptTest : public ::testing::TestWithParam<ChipKind>
{
protected:
    bool CommandBusy() { return (Read(chip, FalcReg::Sis) & FalcBit::SIS_CEC) != 0; }

    std::unique_ptr<FalcChip> m_pChip = MakeChip(GetParam());
    FalcChip& chip = *m_pChip;
};

// How long each command keeps SIS busy: RMC (the last command of the software reset but one)
// at most the 49 us the driver waits after it, every other command briefly.
struct CommandBusyCase
{
    std::uint8_t command;
    std::uint64_t nBusyUs;
};

TEST_P(FalcCommandInterruptTest, ACommandKeepsSisBusyForItsExecutionTime)
{
    const CommandBusyCase cases[] = {{FalcBit::CMDR_RMC, FalcChip::kRmcBusyUs},
                                     {0x51, FalcChip::kCommandBusyUs},
                                     {FalcBit::CMDR_SRES, FalcChip::kCommandBusyUs}};
    EXPECT_LE(FalcChip::kRmcBusyUs, 49u);
    for (const CommandBusyCase& c : cases)
    {
        Write(chip, FalcReg::Cmdr, c.command);
        EXPECT_TRUE(CommandBusy()) << "command " << int(c.command);
        chip.StepClock().Advance(c.nBusyUs);
        EXPECT_FALSE(CommandBusy()) << "command " << int(c.command);
    }
    EXPECT_EQ(0u, chip.CommandsLostWhileBusy());
    EXPECT_TRUE(chip.Violations().Empty());
}

// The driver's shortcut of writing the next command without polling SIS: the chip loses it.
TEST_P(FalcCommandInterruptTest, ACommandWithoutTheSisPollIsLostAndLogged)
{
    Write(chip, FalcReg::Imr0, static_cast<std::uint8_t>(~FalcBit::ISR1_XPR), FalcBit::ISR1);
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_RMC);
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_SRES);
    EXPECT_EQ(1u, chip.CommandsLostWhileBusy());
    EXPECT_EQ(0x00, Read(chip, FalcReg::Isr0, FalcBit::ISR1)) << "the lost transmitter reset gives no XPR";
    EXPECT_EQ(1u, chip.Violations().Count(FalcChip::kCommandWhileBusy));
    EXPECT_EQ(1u, chip.Violations().Take().size());
    // Polled, the same command is taken.
    Command(chip, FalcBit::CMDR_SRES);
    EXPECT_EQ(FalcBit::ISR1_XPR, Read(chip, FalcReg::Isr0, FalcBit::ISR1));
    EXPECT_TRUE(chip.Violations().Empty());
}

// A framer held in reset ignores its host; the write is logged.
TEST_P(FalcCommandInterruptTest, ARegisterWrittenWhileHeldInResetIsIgnoredAndLogged)
{
    chip.SetReset(true);
    Write(chip, FalcReg::Xpm0, 0x5A);
    chip.SetReset(false);
    EXPECT_NE(0x5A, Read(chip, FalcReg::Xpm0));
    EXPECT_EQ(1u, chip.Violations().Count(FalcChip::kWriteInReset));
    chip.Violations().Take();
    Write(chip, FalcReg::Xpm0, 0x5A);
    EXPECT_EQ(0x5A, Read(chip, FalcReg::Xpm0));
    EXPECT_TRUE(chip.Violations().Empty());
}

TEST_P(FalcCommandInterruptTest, BusyForCountedReadsOfSis)
{
    chip.HoldCommandBusy(3);
    EXPECT_TRUE(CommandBusy());
    EXPECT_TRUE(CommandBusy());
    EXPECT_TRUE(CommandBusy());
    EXPECT_FALSE(CommandBusy());
    EXPECT_FALSE(CommandBusy());
}

TEST_P(FalcCommandInterruptTest, BusyUntilReleasedLosesCommands)
{
    Write(chip, FalcReg::Imr0, static_cast<std::uint8_t>(~FalcBit::ISR1_XPR), FalcBit::ISR1);
    chip.HoldCommandBusyUntilReleased();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(CommandBusy());
    // A transmitter reset written while busy is lost: no XPR follows it.
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_SRES);
    EXPECT_EQ(1u, chip.CommandsLostWhileBusy());
    EXPECT_EQ(1u, chip.Violations().Take().size());
    EXPECT_EQ(0x00, Read(chip, FalcReg::Isr0, FalcBit::ISR1));
    chip.ReleaseCommandBusy();
    EXPECT_FALSE(CommandBusy());
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_SRES);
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
    EXPECT_EQ(0x08, Read(chip, FalcReg::Gis));
    EXPECT_EQ(FalcBit::ISR3_SLN, Read(chip, FalcReg::Isr0, FalcBit::ISR3));
    EXPECT_FALSE(chip.InterruptActive());
}

// The card's framer interrupt inputs are active low with a pull-up: they see the open-drain
// output of the reset value and push-pull active low, and no interrupt from an active-high
// (or the reserved) pin mode. ISR latches either way.
struct PinModeCase
{
    std::uint8_t ipc;
    bool bSeen;
};

TEST_P(FalcCommandInterruptTest, TheOutputReachesTheCardOnlyInAnActiveLowPinMode)
{
    EXPECT_EQ(0x00, Read(chip, FalcReg::Ipc)) << "reset value";
    UnmaskAll(chip);
    const PinModeCase cases[] = {{0x00, true}, {0x01, true}, {0x03, false}, {0x02, false}, {0x05, true}};
    for (const PinModeCase& c : cases)
    {
        Write(chip, FalcReg::Ipc, c.ipc);
        chip.InjectTransmitSlip(false);
        EXPECT_EQ(c.bSeen, chip.InterruptActive()) << "IPC " << int(c.ipc);
        EXPECT_EQ(FalcBit::ISR4_XSN, Read(chip, FalcReg::Isr0, FalcBit::ISR4));
        EXPECT_FALSE(chip.InterruptActive());
    }
}

TEST_P(FalcCommandInterruptTest, StuckInterruptAndGisFaults)
{
    chip.SetStuckInterrupt(true);
    EXPECT_TRUE(chip.InterruptActive());
    for (std::uint32_t i = 0; i < FalcInterruptRegisters; ++i)
        Read(chip, FalcReg::Isr0, i);
    EXPECT_TRUE(chip.InterruptActive());
    chip.SetStuckInterrupt(false);
    EXPECT_FALSE(chip.InterruptActive());

    chip.SetGisOverride(0xFF);
    EXPECT_EQ(0xFF, Read(chip, FalcReg::Gis));
    chip.SetGisOverride(-1);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Gis));
}

TEST_P(FalcCommandInterruptTest, ResetClearsPendingInterrupts)
{
    UnmaskAll(chip);
    chip.InjectReceiveSlip(true);
    ASSERT_TRUE(chip.InterruptActive());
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
