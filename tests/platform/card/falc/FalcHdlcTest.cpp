// HDLC frames crossing a line between two framer models: blocks, byte counts,
// status, FCS, underrun, overflow and the pacing of a 64 kbit/s time slot.
#include "platform/card/falc/FalcFcs.h"
#include "platform/card/falc/FalcLine.h"
#include "tests/platform/card/falc/FalcTestSupport.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

// Sends HDLC frames from framer a to framer b and checks what the receiving host collected. The
// fixture brings both ends into alignment on one time slot; a test then queues a frame on hostA,
// advances the line one line frame at a time and serves the hosts' interrupts after each step.
// That service keeps the transmit FIFO filled and the receive FIFO emptied, so tests that leave
// one side unserved provoke an underrun or an overflow. A received frame ends with a status octet,
// which counts in its byte count but is kept apart from its data.
constexpr std::uint8_t GoodFrame = FalcBit::RSIS_VFR | FalcBit::RSIS_CRC16;
constexpr std::uint32_t Slot = 1;

// Octet i is i * 7 + seed modulo 256, so seed 3 gives 3, 10, 17. The values repeat only after 256
// octets, so a lost, doubled or swapped block of 32 shows in a comparison.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed = 3)
{
    std::vector<std::uint8_t> frame(n);
    for (std::size_t i = 0; i < n; ++i)
        frame[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return frame;
}

// Appends the two FCS octets, octet 0 first, computed over the data alone: 20 octets become 22.
// The parameter is a copy, so the caller's frame stays as it was.
std::vector<std::uint8_t> WithFcs(std::vector<std::uint8_t> frame)
{
    std::uint16_t fcs = FalcFcsInitial;
    for (std::uint8_t octet : frame)
        fcs = FalcFcsUpdate(fcs, octet);
    frame.push_back(FalcFcsOctet(fcs, 0));
    frame.push_back(FalcFcsOctet(fcs, 1));
    return frame;
}

class FalcHdlcTest : public FalcPairTest
{
protected:
    // Slots are enabled once the line is set up and the interrupts are unmasked. Forgetting comes
    // last, so that the tests count from zero and not from what the alignment raised.
    FalcHdlcTest()
    {
        for (FalcChip* pChip : {&a, &b})
        {
            SetUpLine(*pChip, false);
            UnmaskAll(*pChip);
        }
        hostA.Enable(Slot);
        hostB.Enable(Slot);
        Run(16); // frame alignment on both sides
        hostA.Forget();
        hostB.Forget();
    }

    // Frames of the line with the interrupt service after each; stops once done() holds.
    template <typename Done> std::uint64_t RunUntil(Done done, std::uint32_t nMaxFrames = 20000)
    {
        // The condition is tested before each step, so 0 is returned if it already holds. Reaching
        // the limit ends the loop without a failure; callers must assert the outcome themselves.
        const std::uint64_t start = line.Frames();
        for (std::uint32_t i = 0; i < nMaxFrames && !done(); ++i)
            Run(1);
        return line.Frames() - start;
    }

    // Frames in which only the sender is served.
    void RunSenderOnly(std::uint32_t nFrames)
    {
        for (std::uint32_t i = 0; i < nFrames; ++i)
        {
            line.Advance(1);
            hostA.Serve();
        }
    }

    // Serves both hosts after every single line frame, so neither FIFO waits longer than one frame
    // for its host.
    void Run(std::uint32_t nFrames)
    {
        for (std::uint32_t i = 0; i < nFrames; ++i)
        {
            line.Advance(1);
            hostA.Serve();
            hostB.Serve();
        }
    }

    HdlcHost hostA{a};
    HdlcHost hostB{b};
};

TEST_P(FalcHdlcTest, FramesCrossWithByteCountsAndStatus)
{
    for (std::size_t n : {31u, 32u, 33u, 64u, 2048u})
    {
        SCOPED_TRACE(n);
        hostA.Forget();
        hostB.Forget();
        const std::vector<std::uint8_t> frame = Pattern(n);
        hostA.Send(frame);
        // Waiting for the sender too lets its count of sent frames be checked and leaves it idle
        // for the next length.
        const std::uint64_t frames = RunUntil([&] { return !hostB.received.empty() && !hostA.Sending(); });
        ASSERT_EQ(1u, hostB.received.size());
        const ReceivedFrame& got = hostB.received[0];
        EXPECT_EQ(frame, got.octets);
        EXPECT_EQ(n + 1, got.nByteCount); // the frame and its status octet
        // The high part of the byte count: 2049 octets give 8, 32 give 0.
        EXPECT_EQ((n + 1) >> 8, got.nRbch);
        EXPECT_EQ(GoodFrame, got.nStatus);
        // Only full blocks of data raise RPF, and the end of the frame raises RME: 31 octets give
        // 0 and 1, 33 give 1 and 1. With 32 the RME block holds the status octet alone.
        EXPECT_EQ(n / 32, hostB.nRpf);
        EXPECT_EQ(1u, hostB.nRme);
        EXPECT_EQ(1u, hostA.nFramesSent);
        EXPECT_EQ(0u, hostA.nXdu);
        // One octet per frame on one 64 kbit/s slot.
        EXPECT_GE(frames, n);
    }
}

TEST_P(FalcHdlcTest, BlocksArePacedByTheTimeSlot)
{
    hostA.Send(Pattern(2048));
    std::uint32_t nFramesBetween = 0;
    // Starts at the largest value so that the first measured gap replaces it.
    std::uint32_t nShortestGap = 0xFFFFFFFF;
    std::uint32_t nLastRx = 0;
    for (std::uint32_t i = 0; i < 5000 && hostB.received.empty(); ++i)
    {
        Run(1);
        ++nFramesBetween;
        const std::uint32_t nRx = hostB.nRpf; // the status-only block may follow the last one at once
        if (nRx != nLastRx)
        {
            // The first block has no block before it; its time since the start of sending is no
            // gap.
            if (nLastRx != 0 && nFramesBetween < nShortestGap)
                nShortestGap = nFramesBetween;
            nFramesBetween = 0;
            nLastRx = nRx;
        }
    }
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_GE(nShortestGap, 32u);
    // 2048 octets are 64 blocks, so at most 66 requests for data may come.
    EXPECT_LE(hostA.nXpr, 2048u / 32 + 2);
}

TEST_P(FalcHdlcTest, SeveralSlotsCarryMoreOctetsPerFrame)
{
    // With slot 1 from the fixture, three slots carry three octets per line frame: 300 octets need
    // about 100 frames, and the limit is 110.
    hostA.Enable(2);
    hostA.Enable(3);
    hostB.Enable(2);
    hostB.Enable(3);
    const std::vector<std::uint8_t> frame = Pattern(300);
    hostA.Send(frame);
    const std::uint64_t frames = RunUntil([&] { return !hostB.received.empty(); });
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_EQ(frame, hostB.received[0].octets);
    EXPECT_LT(frames, 300u / 3 + 10);
}

TEST_P(FalcHdlcTest, ReceiverOnPartOfTheSlotsSeesACrcError)
{
    hostA.Enable(5); // the sender uses slots 1 and 5, the receiver only slot 1
    hostA.Send(Pattern(100));
    RunUntil([&] { return !hostB.received.empty(); });
    ASSERT_EQ(1u, hostB.received.size());
    // The octets sent in slot 5 never reach the receiver, so the FCS cannot match what it
    // collected.
    EXPECT_EQ(0, hostB.received[0].nStatus & FalcBit::RSIS_CRC16);
    EXPECT_NE(Pattern(100), hostB.received[0].octets);
}

TEST_P(FalcHdlcTest, FcsStoredOnRequestAndFramesCarryingTheirOwnFcs)
{
    SetBits(b, FalcReg::Ccr2, FalcBit::CCR2_RCRC);
    hostA.Send(Pattern(40));
    RunUntil([&] { return hostB.received.size() == 1; });
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_EQ(WithFcs(Pattern(40)), hostB.received[0].octets);
    // 40 data octets, 2 of FCS and the status octet.
    EXPECT_EQ(43u, hostB.received[0].nByteCount);

    // With XCRC the last two octets written are sent as the FCS.
    Write(b, FalcReg::Ccr2, 0);
    SetBits(a, FalcReg::Ccr2, FalcBit::CCR2_XCRC);
    hostA.Send(WithFcs(Pattern(20)));
    RunUntil([&] { return hostB.received.size() == 2; });
    std::vector<std::uint8_t> corrupt = WithFcs(Pattern(20));
    // One flipped bit in the FCS leaves the data intact but must fail the check.
    corrupt.back() ^= 0x01;
    hostA.Send(corrupt);
    RunUntil([&] { return hostB.received.size() == 3; });
    ASSERT_EQ(3u, hostB.received.size());
    EXPECT_EQ(Pattern(20), hostB.received[1].octets);
    EXPECT_EQ(GoodFrame, hostB.received[1].nStatus);
    // Still a valid frame by its form, but without the CRC bit that GoodFrame has.
    EXPECT_EQ(FalcBit::RSIS_VFR, hostB.received[2].nStatus);
}

TEST_P(FalcHdlcTest, UnderrunAbortsTheFrameAndDropsItsRest)
{
    for (std::uint8_t octet : Pattern(32))
        Write(a, FalcReg::Fifo, octet);
    // XHF without XME sends the block and leaves the frame open, so the transmitter needs more
    // data after 32 octets.
    Write(a, FalcReg::Cmdr, FalcBit::CMDR_XHF);
    // Nobody serves the sender: its block runs out.
    for (std::uint32_t i = 0; i < 200 && hostB.received.empty(); ++i)
    {
        line.Advance(1);
        hostB.Serve();
    }
    // This read also clears any XPR latched so far, so the one expected below belongs to the
    // dropped block.
    EXPECT_EQ(FalcBit::ISR1_XDU, Read(a, FalcReg::Isr0, FalcBit::ISR1) & FalcBit::ISR1_XDU);
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_EQ(FalcBit::RSIS_RAB, hostB.received[0].nStatus & FalcBit::RSIS_RAB);

    // The rest of that frame is taken and dropped, with XPR as usual.
    Write(a, FalcReg::Fifo, 0x42);
    Write(a, FalcReg::Cmdr, FalcBit::CMDR_XHF | FalcBit::CMDR_XME);
    EXPECT_EQ(FalcBit::ISR1_XPR, Read(a, FalcReg::Isr0, FalcBit::ISR1) & FalcBit::ISR1_XPR);
    Run(100);
    EXPECT_EQ(1u, hostB.received.size());
}

TEST_P(FalcHdlcTest, SlowReceiverLosesDataWithRdo)
{
    hostA.Send(Pattern(200));
    // 400 line frames are ample for 200 octets, none of which is taken from b's FIFO meanwhile.
    RunSenderOnly(400);
    EXPECT_EQ(FalcBit::ISR1_RDO, Read(b, FalcReg::Isr0, FalcBit::ISR1) & FalcBit::ISR1_RDO);
    RunUntil([&] { return !hostB.received.empty(); }, 200);
    ASSERT_EQ(1u, hostB.received.size());
    EXPECT_EQ(FalcBit::RSIS_RDO, hostB.received[0].nStatus & FalcBit::RSIS_RDO);
}

TEST_P(FalcHdlcTest, BackToBackFramesArriveInOrder)
{
    // Shorter than a block, two blocks and a rest, and exactly one block.
    const std::vector<std::vector<std::uint8_t>> frames = {Pattern(5, 1), Pattern(70, 2), Pattern(32, 3)};
    std::size_t next = 0;
    // The condition also does the feeding: tested before each line frame, it hands over the next
    // frame as soon as the sender is idle.
    RunUntil(
        [&]
        {
            if (!hostA.Sending() && next < frames.size())
                hostA.Send(frames[next++]);
            return hostB.received.size() == frames.size();
        });
    ASSERT_EQ(frames.size(), hostB.received.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], hostB.received[i].octets) << i;
    EXPECT_GE(hostA.nAlls, 1u);
}

TEST_P(FalcHdlcTest, ReceiverResetEmptiesTheFifo)
{
    hostA.Send(Pattern(100));
    // Long enough for one full block of 32, but not for the whole frame.
    RunSenderOnly(40);
    ASSERT_EQ(FalcBit::ISR0_RPF, Read(b, FalcReg::Isr0, FalcBit::ISR0) & FalcBit::ISR0_RPF);
    Write(b, FalcReg::Cmdr, FalcBit::CMDR_RRES);
    EXPECT_EQ(0x00, Read(b, FalcReg::Fifo));
    // The rest of the frame under way is not taken for a new one.
    RunUntil([&] { return !hostA.Sending(); });
    Run(64);
    EXPECT_TRUE(hostB.received.empty());
}

TEST_P(FalcHdlcTest, LoopbackCarriesAFrameBackToItsSender)
{
    // A second line with a at both ends; only this one is advanced, so b takes no part.
    FalcLine loop(&a, &a);
    hostA.Send(Pattern(50));
    for (std::uint32_t i = 0; i < 500 && hostA.received.empty(); ++i)
    {
        loop.Advance(1);
        hostA.Serve();
    }
    ASSERT_EQ(1u, hostA.received.size());
    EXPECT_EQ(Pattern(50), hostA.received[0].octets);
    EXPECT_EQ(GoodFrame, hostA.received[0].nStatus);
}

INSTANTIATE_TEST_SUITE_P(Chips, FalcHdlcTest, ::testing::Values(ChipKind::FalcLh, ChipKind::Falc56),
                         [](const ::testing::TestParamInfo<ChipKind>& info) { return ChipName(info.param); });

} // namespace
} // namespace ZorCardTest
