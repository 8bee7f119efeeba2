// The octets of the time slots between each framer's system highway and the line: what one
// framer's highway hands its transmitter in a frame reaches the far end's highway in that line
// frame; idle channels carry the idle code, E1 time slot 0 the framing, HDLC time slots their
// HDLC symbols, and a receiver without signal hands all ones.
#include "platform/card/falc/FalcLine.h"
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace ZorCardTest
{
namespace
{

constexpr std::uint8_t kAllOnes = 0xFF;
constexpr std::uint32_t kAlignmentFrames = 32;

std::uint8_t PatternOctet(std::uint32_t nFrame, std::uint8_t nSeed)
{
    return static_cast<std::uint8_t>(1 + (nFrame * 7 + nSeed) % 200); // never all ones
}

// Two framers of one kind on a line, both E1 or both T1, frame-aligned.
class FalcPayloadTest : public ::testing::TestWithParam<std::tuple<ChipKind, bool>>
{
protected:
    FalcPayloadTest()
    {
        for (FalcChip* pChip : {&a, &b})
            SetUpLine(*pChip, T1());
        line.Advance(kAlignmentFrames);
    }

    bool T1() const { return std::get<1>(GetParam()); }

    std::unique_ptr<FalcChip> m_pA = MakeChip(std::get<0>(GetParam()));
    std::unique_ptr<FalcChip> m_pB = MakeChip(std::get<0>(GetParam()));
    FalcChip& a = *m_pA;
    FalcChip& b = *m_pB;
    FalcLine line{&a, &b};
};

// Both directions at once, in order, every frame: the octet driven before a line frame is the
// far end's received octet after it. A slot nobody drives arrives as all ones.
TEST_P(FalcPayloadTest, DrivenOctetsReachTheFarEndInTheLineFrame)
{
    for (std::uint32_t n = 0; n < 300; ++n)
    {
        a.DriveSystemSlot(5, PatternOctet(n, 1));
        b.DriveSystemSlot(5, PatternOctet(n, 9));
        b.DriveSystemSlot(24, PatternOctet(n, 4));
        line.Advance(1);
        ASSERT_EQ(PatternOctet(n, 1), b.SystemSlotReceived(5)) << "frame " << n;
        ASSERT_EQ(PatternOctet(n, 9), a.SystemSlotReceived(5)) << "frame " << n;
        ASSERT_EQ(PatternOctet(n, 4), a.SystemSlotReceived(24)) << "frame " << n;
        ASSERT_EQ(kAllOnes, b.SystemSlotReceived(6)) << "frame " << n;
    }
}

// A driven octet is used once: the next frame without a drive carries all ones.
TEST_P(FalcPayloadTest, AnOctetIsDrivenForOneFrameOnly)
{
    a.DriveSystemSlot(7, 0x21);
    line.Advance(1);
    EXPECT_EQ(0x21, b.SystemSlotReceived(7));
    line.Advance(1);
    EXPECT_EQ(kAllOnes, b.SystemSlotReceived(7));
}

// A looped line brings a framer's own octets back in the same frame.
TEST_P(FalcPayloadTest, ALoopedLineBringsTheOctetsBack)
{
    FalcLine looped(&a, &a);
    looped.Advance(kAlignmentFrames);
    for (std::uint32_t n = 0; n < 40; ++n)
    {
        a.DriveSystemSlot(5, PatternOctet(n, 2));
        looped.Advance(1);
        ASSERT_EQ(PatternOctet(n, 2), a.SystemSlotReceived(5)) << "frame " << n;
    }
}

// In the local loop a framer's receiver takes its own transmitter's octets, whatever the line
// brings; in the remote loop the far end gets back what it sent.
TEST_P(FalcPayloadTest, LoopsCarryTheOctets)
{
    SetBits(a, FalcReg::Lim0, FalcBit::LIM0_LL);
    line.Advance(kAlignmentFrames);
    for (std::uint32_t n = 0; n < 40; ++n)
    {
        a.DriveSystemSlot(5, PatternOctet(n, 5));
        b.DriveSystemSlot(5, PatternOctet(n, 6));
        line.Advance(1);
        ASSERT_EQ(PatternOctet(n, 5), a.SystemSlotReceived(5)) << "frame " << n;
    }
    Write(a, FalcReg::Lim0, 0x00);
    SetBits(a, FalcReg::Lim1, FalcBit::LIM1_RL);
    line.Advance(kAlignmentFrames);
    for (std::uint32_t n = 0; n < 40; ++n)
    {
        b.DriveSystemSlot(5, PatternOctet(n, 6));
        line.Advance(1);
        // What b sent in the frame before comes back from a's receiver.
        const std::uint8_t nExpected = n == 0 ? kAllOnes : PatternOctet(n - 1, 6);
        ASSERT_EQ(nExpected, b.SystemSlotReceived(5)) << "frame " << n;
    }
}

// A receiver without a signal (the far end's transmit line high impedance) hands all ones.
TEST_P(FalcPayloadTest, WithoutSignalTheReceiverHandsAllOnes)
{
    a.DriveSystemSlot(5, 0x33);
    line.Advance(1);
    ASSERT_EQ(0x33, b.SystemSlotReceived(5));
    Write(a, FalcReg::Xpm2, FalcBit::XPM2_XLT);
    for (std::uint32_t n = 0; n < kAlignmentFrames; ++n)
    {
        a.DriveSystemSlot(5, 0x33);
        line.Advance(1);
    }
    EXPECT_EQ(kAllOnes, b.SystemSlotReceived(5));
}

// The idle channel bits: a marked time slot carries IDLE whatever the highway hands, the others
// carry the highway's octets. In E1 ICB1 bit 7 is time slot 0, in T1 time slot 1.
TEST_P(FalcPayloadTest, IdleChannelsCarryTheIdleCode)
{
    struct Case
    {
        std::uint32_t nSlot;
        std::uint32_t nIcb; // ICB1 = 0
        std::uint8_t nBit;
    };
    const Case e1Cases[] = {{5, 0, 0x04}, {8, 1, 0x80}, {31, 3, 0x01}};
    const Case t1Cases[] = {{1, 0, 0x80}, {5, 0, 0x08}, {24, 2, 0x01}};
    const std::uint8_t nIdleCode = T1() ? 0x54 : 0x7F;
    const std::uint32_t nOther = 10;
    Write(a, FalcReg::Idle, nIdleCode);
    for (const Case& c : T1() ? t1Cases : e1Cases)
    {
        SCOPED_TRACE(c.nSlot);
        Write(a, FalcReg::Icb1, c.nBit, c.nIcb);
        a.DriveSystemSlot(c.nSlot, 0x11);
        a.DriveSystemSlot(nOther, 0x22);
        line.Advance(1);
        EXPECT_EQ(nIdleCode, b.SystemSlotReceived(c.nSlot));
        EXPECT_EQ(0x22, b.SystemSlotReceived(nOther));
        Write(a, FalcReg::Icb1, 0x00, c.nIcb);
        a.DriveSystemSlot(c.nSlot, 0x11);
        line.Advance(1);
        EXPECT_EQ(0x11, b.SystemSlotReceived(c.nSlot));
    }
}

// HDLC time slots carry the controller's symbols, not the highway's octets: the frame arrives
// whole, and the far end's highway sees the flags and the frame's octets there.
TEST_P(FalcPayloadTest, HdlcTimeSlotsCarryTheirSymbols)
{
    constexpr std::uint32_t kSlot = 3;
    constexpr std::uint8_t kDriven = 0x00;
    for (FalcChip* pChip : {&a, &b})
        UnmaskAll(*pChip);
    HdlcHost hostA(a);
    HdlcHost hostB(b);
    hostA.Enable(kSlot);
    hostB.Enable(kSlot);
    line.Advance(kAlignmentFrames);
    hostA.Forget();
    hostB.Forget();
    std::vector<std::uint8_t> frame(40);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 5 + 1);
    hostA.Send(frame);
    std::vector<std::uint8_t> seen;
    for (std::uint32_t i = 0; i < 400 && (hostB.received.empty() || hostA.Sending()); ++i)
    {
        a.DriveSystemSlot(kSlot, kDriven);
        line.Advance(1);
        hostA.Serve();
        hostB.Serve();
        seen.push_back(b.SystemSlotReceived(kSlot));
    }
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_EQ(frame, hostB.received[0].octets);
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), kDriven));
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), 0x7E));
    EXPECT_NE(seen.end(), std::search(seen.begin(), seen.end(), frame.begin(), frame.end()));
}

// E1 time slot 0 is the framing: the alignment word and the service word (A bit, Sa4-Sa8 of
// XSW) in turn, never the highway's octet. T1 carries system slots 1-24 only.
TEST_P(FalcPayloadTest, FramingSlotsCarryNoPayload)
{
    if (T1())
    {
        for (std::uint32_t slot : {0u, 25u, 31u})
            a.DriveSystemSlot(slot, 0x12);
        line.Advance(1);
        for (std::uint32_t slot : {0u, 25u, 31u})
            EXPECT_EQ(kAllOnes, b.SystemSlotReceived(slot)) << slot;
        return;
    }
    Write(a, FalcReg::XswFmr4, 0x15);
    std::vector<std::uint8_t> seen;
    for (std::uint32_t n = 0; n < 4; ++n)
    {
        a.DriveSystemSlot(0, 0x00);
        line.Advance(1);
        seen.push_back(b.SystemSlotReceived(0));
    }
    const bool bAlignmentFirst = seen[0] == 0x9B;
    const std::vector<std::uint8_t> expected = bAlignmentFirst
                                                   ? std::vector<std::uint8_t>{0x9B, 0xD5, 0x9B, 0xD5}
                                                   : std::vector<std::uint8_t>{0xD5, 0x9B, 0xD5, 0x9B};
    EXPECT_EQ(expected, seen);
}

// With CAS on, E1 time slot 16 carries XS1-XS16 in the frames of the multiframe instead of the
// highway's octet; T1 robbed-bit signalling takes no time slot.
TEST_P(FalcPayloadTest, E1CasTakesTimeSlot16)
{
    constexpr std::uint32_t kSlot = 16;
    constexpr std::uint8_t kDriven = 0x00;
    std::vector<std::uint8_t> xs(FalcSignallingRegisters);
    for (std::uint32_t i = 0; i < xs.size(); ++i)
    {
        xs[i] = static_cast<std::uint8_t>(i == 0 ? 0x0B : 0x20 + i);
        Write(a, FalcReg::Xs1, xs[i], i);
    }
    SetBits(a, FalcReg::XspFmr5, FalcBit::XSP_CAS);
    std::vector<std::uint8_t> seen;
    for (std::uint32_t n = 0; n < 3 * FalcSignallingRegisters; ++n)
    {
        a.DriveSystemSlot(kSlot, kDriven);
        line.Advance(1);
        seen.push_back(b.SystemSlotReceived(kSlot));
    }
    if (T1())
    {
        EXPECT_EQ(std::vector<std::uint8_t>(seen.size(), kDriven), seen);
        return;
    }
    // From the second multiframe on every multiframe carries the registers whole.
    const auto start = std::find(seen.begin() + FalcSignallingRegisters, seen.end(), xs[0]);
    ASSERT_LE(static_cast<std::size_t>(seen.end() - start), 2 * FalcSignallingRegisters);
    ASSERT_GE(static_cast<std::size_t>(seen.end() - start), FalcSignallingRegisters);
    EXPECT_EQ(xs, std::vector<std::uint8_t>(start, start + FalcSignallingRegisters));
    Write(a, FalcReg::XspFmr5, 0x00);
    a.DriveSystemSlot(kSlot, kDriven);
    line.Advance(1);
    EXPECT_EQ(kDriven, b.SystemSlotReceived(kSlot));
}

INSTANTIATE_TEST_SUITE_P(
    Chips, FalcPayloadTest,
    ::testing::Combine(::testing::Values(ChipKind::FalcLh, ChipKind::Falc56), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ChipKind, bool>>& info)
    { return std::string(ChipName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "T1" : "E1"); });

} // namespace
} // namespace ZorCardTest
