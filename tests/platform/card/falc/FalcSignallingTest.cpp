// Signalling crossing the line once per multiframe: E1 CAS, Sa and Si bits,
// T1 robbed bits and DL bits, with the multiframe interrupts that announce them.
#include "platform/card/falc/FalcLine.h"
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

constexpr std::uint32_t E1Multiframe = 16;

class FalcSignallingTest : public FalcPairTest
{
protected:
    void SetUpBoth(bool bT1, std::uint8_t frameFormat = 0)
    {
        for (FalcChip* pChip : {&a, &b})
        {
            SetUpLine(*pChip, bT1, frameFormat);
            UnmaskAll(*pChip);
        }
        line.Advance(200);
        ClearInterrupts();
    }

    void ClearInterrupts()
    {
        for (FalcChip* pChip : {&a, &b})
            for (std::uint32_t i = 0; i < FalcInterruptRegisters; ++i)
                Read(*pChip, FalcReg::Isr0, i);
    }

    // Latched bits of one ISR of the far end after each frame, summed over nFrames.
    std::uint32_t CountInterrupts(FalcChip& chip, std::uint32_t isr, std::uint8_t bit, std::uint32_t nFrames)
    {
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < nFrames; ++i)
        {
            line.Advance(1);
            count += (Read(chip, FalcReg::Isr0, isr) & bit) != 0;
        }
        return count;
    }

    // Frames advanced until that ISR bit of the chip is read set, at most nFrames (nFrames + 1:
    // never set).
    std::uint32_t FramesUntil(FalcChip& chip, std::uint32_t isr, std::uint8_t bit, std::uint32_t nFrames)
    {
        for (std::uint32_t i = 1; i <= nFrames; ++i)
        {
            line.Advance(1);
            if ((Read(chip, FalcReg::Isr0, isr) & bit) != 0)
                return i;
        }
        return nFrames + 1;
    }
};

TEST_P(FalcSignallingTest, E1CasBytesCrossAndAnnounceTheirChange)
{
    SetUpBoth(false);
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_CAS);
    Write(a, FalcReg::Xs1, 0x0B);
    for (std::uint32_t i = 1; i < FalcSignallingRegisters; ++i)
        Write(a, FalcReg::Xs1, static_cast<std::uint8_t>(0x10 + i), i);
    // Taken at the next multiframe's start, shown at its end.
    EXPECT_EQ(1u, CountInterrupts(b, FalcBit::ISR0, FalcBit::ISR0_CASC, 2 * E1Multiframe));
    EXPECT_EQ(0x0B, Read(b, FalcReg::Xs1));
    for (std::uint32_t i = 1; i < FalcSignallingRegisters; ++i)
        EXPECT_EQ(0x10 + i, Read(b, FalcReg::Xs1, i)) << "RS" << i + 1;
    // Unchanged signalling: multiframes still begin, nothing changed.
    EXPECT_EQ(0u, CountInterrupts(b, FalcBit::ISR0, FalcBit::ISR0_CASC, 4 * E1Multiframe));
    EXPECT_EQ(4u, CountInterrupts(b, FalcBit::ISR0, FalcBit::ISR0_RMB, 4 * E1Multiframe));
    Read(a, FalcReg::Isr0, FalcBit::ISR1);
    EXPECT_EQ(4u, CountInterrupts(a, FalcBit::ISR1, FalcBit::ISR1_XMB, 4 * E1Multiframe));
}

// The host answers XMB by writing the next block: the multiframe that began keeps the block it
// took at its start, the next one carries the new block.
TEST_P(FalcSignallingTest, E1CasBytesWrittenAfterMultiframeBeginGoOutWithTheNextMultiframe)
{
    SetUpBoth(false);
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_CAS);
    Write(a, FalcReg::Xs1, 0x55, 1);
    line.Advance(2 * E1Multiframe);
    ASSERT_EQ(0x55, Read(b, FalcReg::Xs1, 1));
    Read(a, FalcReg::Isr0, FalcBit::ISR1);
    ASSERT_LE(FramesUntil(a, FalcBit::ISR1, FalcBit::ISR1_XMB, E1Multiframe), E1Multiframe);
    Write(a, FalcReg::Xs1, 0xD5, 1);
    Read(b, FalcReg::Isr0, FalcBit::ISR0);
    EXPECT_EQ(E1Multiframe - 1, FramesUntil(b, FalcBit::ISR0, FalcBit::ISR0_RMB, E1Multiframe));
    EXPECT_EQ(0x55, Read(b, FalcReg::Xs1, 1)) << "the multiframe that had begun";
    EXPECT_EQ(E1Multiframe, FramesUntil(b, FalcBit::ISR0, FalcBit::ISR0_RMB, E1Multiframe));
    EXPECT_EQ(0xD5, Read(b, FalcReg::Xs1, 1)) << "the next multiframe";
}

TEST_P(FalcSignallingTest, E1SaAndSiBits)
{
    SetUpBoth(false);
    // Without Sa access the Sa bits repeat the service word's bits (Sa4 in bit 4).
    Write(a, FalcReg::XswFmr4, 0x80 | 0x12);
    Write(a, FalcReg::XspFmr5, 0x05);
    line.Advance(2 * E1Multiframe);
    const std::uint8_t fromServiceWord[] = {0xFF, 0x00, 0x00, 0xFF, 0x00};
    for (std::uint32_t i = 0; i < FalcSaRegisters; ++i)
        EXPECT_EQ(fromServiceWord[i], Read(b, FalcReg::Rsa4Rdl1, i)) << "RSA" << i + 4;
    EXPECT_EQ(0x92, Read(b, FalcReg::RswFrs2));
    EXPECT_EQ(0x05, Read(b, FalcReg::RspFrs3));

    SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_ENSA);
    for (std::uint32_t i = 0; i < FalcSaRegisters; ++i)
        Write(a, FalcReg::Xsa4Xdl1, static_cast<std::uint8_t>(0xA0 + i), i);
    line.Advance(2 * E1Multiframe);
    for (std::uint32_t i = 0; i < FalcSaRegisters; ++i)
        EXPECT_EQ(0xA0 + i, Read(b, FalcReg::Rsa4Rdl1, i)) << "RSA" << i + 4;
}

TEST_P(FalcSignallingTest, T1RobbedAndDlBits)
{
    constexpr std::uint8_t Esf = 2;
    constexpr std::uint32_t EsfMultiframe = 24;
    SetUpBoth(true, Esf);
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_CAS);
    SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_ENSA);
    for (std::uint32_t i = 0; i < 12; ++i)
        Write(a, FalcReg::Xs1, static_cast<std::uint8_t>(0xC0 + i), i);
    for (std::uint32_t i = 0; i < FalcDlRegisters; ++i)
        Write(a, FalcReg::Xsa4Xdl1, static_cast<std::uint8_t>(0x31 + i), i);
    EXPECT_EQ(1u, CountInterrupts(b, FalcBit::ISR0, FalcBit::ISR0_CASC, 2 * EsfMultiframe));
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(0xC0 + i, Read(b, FalcReg::Xs1, i)) << "RS" << i + 1;
    EXPECT_EQ(0x00, Read(b, FalcReg::Xs1, 12)); // T1 has twelve
    EXPECT_EQ(0x31, Read(b, FalcReg::Rsa4Rdl1, 0)) << "RDL1";
    EXPECT_EQ(0x32, Read(b, FalcReg::Rsa4Rdl1, 1)) << "RDL2";
    EXPECT_EQ(0x00, Read(b, FalcReg::Rsa4Rdl1, 2)) << "ESF carries two DL registers";
    // Robbed-bit signalling on: CASE with every transmit multiframe.
    Read(a, FalcReg::Isr0, FalcBit::ISR1);
    EXPECT_EQ(3u, CountInterrupts(a, FalcBit::ISR1, FalcBit::ISR1_CASE, 3 * EsfMultiframe));
}

// A multiframe carries as many DL bits as its frame format has: XDL1 in F12, XDL1-XDL2 in ESF,
// XDL1-XDL3 in F72, none in F4; the receive registers beyond them keep what they held.
TEST_P(FalcSignallingTest, T1DlBitsPerFrameFormat)
{
    const struct
    {
        std::uint8_t frameFormat;
        std::uint32_t nCarried;
    } cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.frameFormat));
        for (FalcChip* pChip : {&a, &b})
        {
            pChip->SetReset(true);
            pChip->SetReset(false);
        }
        SetUpBoth(true, c.frameFormat);
        SetBits(a, FalcReg::Fmr1, FalcBit::FMR1_ENSA);
        for (std::uint32_t i = 0; i < FalcDlRegisters; ++i)
            Write(a, FalcReg::Xsa4Xdl1, static_cast<std::uint8_t>(0x51 + i), i);
        line.Advance(2 * 72);
        for (std::uint32_t i = 0; i < FalcDlRegisters; ++i)
            EXPECT_EQ(i < c.nCarried ? 0x51 + i : 0x00, Read(b, FalcReg::Rsa4Rdl1, i)) << "RDL" << i + 1;
    }
}

TEST_P(FalcSignallingTest, NothingCrossesWithoutFrameAlignment)
{
    SetUpBoth(false);
    SetUpLine(a, true, 0); // the far end talks T1 to an E1 receiver
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_CAS);
    Write(a, FalcReg::Xs1, 0x77, 3);
    line.Advance(4 * E1Multiframe);
    EXPECT_EQ(FalcBit::FRS0_LFA, Read(b, FalcReg::Frs0) & FalcBit::FRS0_LFA);
    EXPECT_EQ(0x00, Read(b, FalcReg::Xs1, 3));
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcSignallingTest, ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

} // namespace
} // namespace ZorCardTest
