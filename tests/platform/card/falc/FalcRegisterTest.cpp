// The framer models' register map: read-back, power-on values, the reset input,
// read-only, split and clear-on-read registers, version identification, and the
// register fault knobs.
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

// Both ends are included, so a lone register is written with equal ends, as in {0x4B, 0x4B}.
struct StorageRange
{
    std::uint32_t nFirst;
    std::uint32_t nLast;
};

// The registers a driver writes and checks against its shadow copies.
const std::vector<StorageRange>& StorageRanges(ChipKind kind)
{
    // Offsets outside these ranges are left out because the pattern test demands that every bit
    // read back as written. On the FALC56 that excludes 0x0B, which reads zero there, while the
    // FALC-LH stores it and covers it in its first range.
    static const std::vector<StorageRange> lh = {{0x03, 0x3E}, {0x4B, 0x4B}};
    static const std::vector<StorageRange> f56 = {{0x03, 0x0A}, {0x0C, 0x40}, {0x44, 0x47},
                                                  {0x4B, 0x4B}, {0x80, 0xA5}, {0xA8, 0xA8}};
    return kind == ChipKind::FalcLh ? lh : f56;
}

class FalcRegisterTest : public ::testing::TestWithParam<ChipKind>
{
protected:
    std::unique_ptr<FalcChip> m_pChip = MakeChip(GetParam());
    // Bound to the object of the member above, so it has to stay declared after it. Each test gets
    // a new fixture and with it a chip in its power-on state.
    FalcChip& chip = *m_pChip;
};

TEST_P(FalcRegisterTest, StorageRegistersReadBackEveryPattern)
{
    // The four patterns give every bit both values. 0x5A and 0xA5 are complements, so neighbouring
    // bits that were tied together would show up as well.
    for (const StorageRange& range : StorageRanges(GetParam()))
        for (std::uint32_t offset = range.nFirst; offset <= range.nLast; ++offset)
            for (std::uint8_t pattern : {0x00, 0x5A, 0xA5, 0xFF})
            {
                chip.WriteRegister(offset, pattern);
                ASSERT_EQ(pattern, chip.ReadRegister(offset)) << "offset 0x" << std::hex << offset;
            }
}

TEST_P(FalcRegisterTest, PowerOnValuesAndResetInput)
{
    // Every interrupt source starts masked, which is why tests that expect interrupts have to open
    // the masks first.
    for (std::uint32_t i = 0; i < FalcInterruptRegisters; ++i)
        EXPECT_EQ(0xFF, Read(chip, FalcReg::Imr0, i)) << "IMR" << i;
    EXPECT_EQ(0x7B, Read(chip, FalcReg::Xpm0));
    EXPECT_EQ(0x03, Read(chip, FalcReg::Xpm1));
    EXPECT_EQ(0x40, Read(chip, FalcReg::Xpm2));
    // Just the loss-of-signal bit is compared; the other bits of FRS0 are left open here.
    EXPECT_EQ(FalcBit::FRS0_LOS, Read(chip, FalcReg::Frs0) & FalcBit::FRS0_LOS);
    EXPECT_EQ(FalcBit::SIS_XFW, Read(chip, FalcReg::Sis));

    Write(chip, FalcReg::Xpm0, 0x11);
    Write(chip, FalcReg::Lim0, 0x22);
    chip.SetReset(true);
    // The defaults must be back as soon as the reset is asserted, not merely after its release:
    // 0x11 turns back into 0x7B and 0x22 into 0x00.
    EXPECT_EQ(0x7B, Read(chip, FalcReg::Xpm0));
    EXPECT_EQ(0x00, Read(chip, FalcReg::Lim0));
    Write(chip, FalcReg::Xpm0, 0x33); // ignored while held, and logged
    EXPECT_EQ(0x7B, Read(chip, FalcReg::Xpm0));
    EXPECT_EQ(1u, chip.Violations().Count(FalcChip::kWriteInReset));
    chip.Violations().Take();
    chip.SetReset(false);
    // Releasing the reset must not bring in the 0x33 written while it was held. The 0x7C that
    // follows shows that writes are accepted again.
    EXPECT_EQ(0x7B, Read(chip, FalcReg::Xpm0));
    Write(chip, FalcReg::Xpm0, 0x7C);
    EXPECT_EQ(0x7C, Read(chip, FalcReg::Xpm0));
}

TEST_P(FalcRegisterTest, ReadOnlySplitAndWriteOnlyRegisters)
{
    // Status registers ignore writes.
    const std::uint8_t frs0 = Read(chip, FalcReg::Frs0);
    // Writing the complement would flip every bit if the write took effect, so the equal read that
    // follows covers the whole register.
    Write(chip, FalcReg::Frs0, static_cast<std::uint8_t>(~frs0));
    EXPECT_EQ(frs0, Read(chip, FalcReg::Frs0));
    Write(chip, FalcReg::Vstr, 0x77);
    EXPECT_NE(0x77, Read(chip, FalcReg::Vstr));
    // XS written, RS read at the same offsets; DEC written where RSA8 reads.
    for (std::uint32_t i = 0; i < FalcSignallingRegisters; ++i)
    {
        // The write lands in the transmit side and the read returns the receive side. This chip is
        // on no line, so nothing was received and the read stays zero despite the 0x55.
        Write(chip, FalcReg::Xs1, 0x55, i);
        EXPECT_EQ(0x00, Read(chip, FalcReg::Xs1, i)) << "RS" << i + 1;
    }
    Write(chip, FalcReg::Rsa4Rdl1, 0x3F, FalcDecIndex);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Rsa4Rdl1, FalcDecIndex));
    // The command register reads nothing back; neither does an empty receive FIFO.
    Write(chip, FalcReg::Cmdr, FalcBit::CMDR_RRES);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Cmdr));
    Write(chip, FalcReg::Fifo, 0x99);
    EXPECT_EQ(0x00, Read(chip, FalcReg::Fifo));
}

TEST_P(FalcRegisterTest, InterruptStatusClearsOnRead)
{
    // The ISR constants are register indexes, so they pick the matching mask register too. Reset
    // leaves all masks set, hence these two are opened before the slips are injected.
    Write(chip, FalcReg::Imr0, 0x00, FalcBit::ISR3);
    Write(chip, FalcReg::Imr0, 0x00, FalcBit::ISR4);
    chip.InjectReceiveSlip(true);
    chip.InjectReceiveSlip(false);
    chip.InjectTransmitSlip(true);
    // Bit n of GIS stands for ISR n: 0x08 for ISR3 plus 0x10 for ISR4 gives 0x18. Once ISR3 has
    // been read, 0x10 remains until ISR4 is read too.
    EXPECT_EQ(0x18, Read(chip, FalcReg::Gis));
    // The two receive slips of opposite direction collect in one register, and a single read
    // returns and clears both.
    EXPECT_EQ(FalcBit::ISR3_SLP | FalcBit::ISR3_SLN, Read(chip, FalcReg::Isr0, FalcBit::ISR3));
    EXPECT_EQ(0x00, Read(chip, FalcReg::Isr0, FalcBit::ISR3));
    EXPECT_EQ(0x10, Read(chip, FalcReg::Gis)); // GIS itself does not clear
    EXPECT_EQ(0x10, Read(chip, FalcReg::Gis));
    EXPECT_EQ(FalcBit::ISR4_XSP, Read(chip, FalcReg::Isr0, FalcBit::ISR4));
    EXPECT_EQ(0x00, Read(chip, FalcReg::Gis));
}

TEST_P(FalcRegisterTest, StuckBitAndDeadResetLine)
{
    const std::uint32_t xpm0 = chip.OffsetOf(FalcReg::Xpm0);
    // The first value selects the stuck bits, the second gives their level: bit 7 is held at 0 and
    // bit 0 at 1, so 0xF0 reads as 0x71.
    chip.SetStuckBits(xpm0, 0x81, 0x01);
    chip.WriteRegister(xpm0, 0xF0);
    EXPECT_EQ(0x71, chip.ReadRegister(xpm0));
    // An empty mask lifts the fault. The full 0xF0 then appears without a new write, so the stuck
    // bits changed what was read, not what was stored.
    chip.SetStuckBits(xpm0, 0x00, 0x00);
    EXPECT_EQ(0xF0, chip.ReadRegister(xpm0));

    // With the reset line dead, asserting it neither holds the chip nor blocks the write that
    // follows.
    chip.SetResetIgnored(true);
    chip.SetReset(true);
    chip.WriteRegister(xpm0, 0x12);
    EXPECT_EQ(0x12, chip.ReadRegister(xpm0));
    EXPECT_FALSE(chip.ResetHeld());
}

TEST_P(FalcRegisterTest, OffsetsOutsideTheMapReadZeroAndIgnoreWrites)
{
    // The register count is the first offset past the map, 0x80 on the FALC-LH and 0x100 on the
    // FALC56, so this probes the boundary itself.
    chip.WriteRegister(chip.RegisterCount(), 0x12);
    EXPECT_EQ(0x00, chip.ReadRegister(chip.RegisterCount()));
    EXPECT_EQ(0x00, chip.ReadRegister(0x1000));
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcRegisterTest, ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

// Where the registers a driver reaches sit on each chip.
TEST(FalcLayoutTest, ChipOffsets)
{
    struct Case
    {
        FalcReg reg;
        std::uint32_t nLh;
        std::uint32_t nF56;
    };
    // Most of these sit two higher on the FALC56, for example 0x1A against 0x1C. SIS, ISR0 and XS1
    // keep their offsets, and VSTR moves from 0x6F down to 0x4A.
    const Case cases[] = {
        {FalcReg::Fmr0, 0x1A, 0x1C}, {FalcReg::Fmr1, 0x1B, 0x1D},     {FalcReg::Xpm0, 0x24, 0x26},
        {FalcReg::Lim0, 0x34, 0x36}, {FalcReg::Xsa4Xdl1, 0x2A, 0x2C}, {FalcReg::Vstr, 0x6F, 0x4A},
        {FalcReg::Sis, 0x64, 0x64},  {FalcReg::Isr0, 0x68, 0x68},     {FalcReg::Xs1, 0x70, 0x70},
        {FalcReg::Idle, 0x29, 0x2B}, {FalcReg::Icb1, 0x30, 0x32},
    };
    FalcLhChip lh;
    Falc56Chip f56;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.nLh, lh.OffsetOf(c.reg)) << static_cast<int>(c.reg);
        EXPECT_EQ(c.nF56, f56.OffsetOf(c.reg)) << static_cast<int>(c.reg);
    }
    EXPECT_EQ(0x80u, lh.RegisterCount());
    EXPECT_EQ(0x100u, f56.RegisterCount());
    EXPECT_FALSE(lh.HasRegister(FalcReg::ChipId));
    // The FALC56 has no register where the FALC-LH keeps its 0x0B; the ISR5 of both is 0x6D.
    f56.WriteRegister(0x0B, 0x5A);
    EXPECT_EQ(0x00, f56.ReadRegister(0x0B));
    lh.WriteRegister(0x0B, 0x5A);
    EXPECT_EQ(0x5A, lh.ReadRegister(0x0B));
}

TEST(FalcVersionTest, DefaultsAreAcceptedVersionsAndKnobsSurviveReset)
{
    FalcLhChip lh;
    Falc56Chip f56;
    // Literal offsets are used instead of OffsetOf, so these checks do not depend on the layout
    // tables.
    EXPECT_EQ(0x13, lh.ReadRegister(0x6F));
    EXPECT_EQ(0x05, f56.ReadRegister(0x4A));
    EXPECT_EQ(0x03, f56.ReadRegister(0xEC) & 0x03);

    for (std::uint8_t version : {0x10, 0x12, 0x11})
    {
        // None of the versions tried is the default, 0x13 or 0x05, so a reset that restored the
        // default would fail the comparison.
        lh.SetVersion(version);
        lh.SetReset(true);
        lh.SetReset(false);
        EXPECT_EQ(version, lh.ReadRegister(0x6F));
    }
    for (std::uint8_t version : {0x00, 0x02, 0x07})
    {
        f56.SetVersion(version);
        f56.SetReset(true);
        f56.SetReset(false);
        EXPECT_EQ(version, f56.ReadRegister(0x4A));
    }
    f56.SetChipIdentification(0x02);
    EXPECT_EQ(0x02, f56.ReadRegister(0xEC));
}

} // namespace
} // namespace ZorCardTest
