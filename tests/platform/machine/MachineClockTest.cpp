// The machine's card clock drives the framer lines: in virtual time only with the test's
// clock, in real time at 8 frames per millisecond of the host's monotonic clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wince_test.h>
#include <zor_machine.h>

#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/SimCard.h"
#include "platform/machine/core/CardClock.h"

namespace
{
using ZorMachine::CardClock;
using ZorMachine::LineWiring;

class MachineClockTest : public ::testing::Test
{
protected:
    void SetUp() override { WinceTest::ResetAll(); }
    void TearDown() override
    {
        ZorMachine::Shutdown();
        WinceTest::ResetAll();
    }

    // The standard card without its driver.
    static bool BootCard(ZorMachine::ClockMode clock, LineWiring wiring)
    {
        ZorMachine::MachineConfig config;
        config.clock = clock;
        config.wiring = wiring;
        config.bLoadDriverOnInsertion = false;
        std::string error;
        const bool bBooted = ZorMachine::Boot(config, &error);
        EXPECT_TRUE(bBooted) << error;
        return bBooted;
    }
};

TEST_F(MachineClockTest, VirtualTimeLinesMoveOnlyWithTheTestsClock)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Looped));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0u, ZorMachine::LineFrames(0));
    EXPECT_EQ(0u, ZorMachine::LineFrames(1));

    WinceTest::UseVirtualTime(true);
    const ULONGLONG nTicksBefore = GetTickCount();
    ZorMachine::AdvanceMilliseconds(5);
    EXPECT_EQ(5 * CardClock::kFramesPerMillisecond, ZorMachine::LineFrames(0));
    EXPECT_EQ(5 * CardClock::kFramesPerMillisecond, ZorMachine::LineFrames(1));
    // The kernel's virtual clock moved with the card's.
    EXPECT_GE(GetTickCount() - nTicksBefore, 5u);
}

TEST_F(MachineClockTest, CrossedLinesAreOneLineBetweenTheTwoFramers)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Crossed));
    ZorMachine::AdvanceMilliseconds(2);
    EXPECT_EQ(2 * CardClock::kFramesPerMillisecond, ZorMachine::LineFrames(0));
    EXPECT_EQ(ZorMachine::LineFrames(0), ZorMachine::LineFrames(1));
    EXPECT_EQ(2 * CardClock::kFramesPerMillisecond, ZorMachine::ClockFrames());
}

TEST_F(MachineClockTest, EachBootStartsTheClocksCountsAfresh)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Crossed));
    ZorMachine::AdvanceMilliseconds(3);
    ZorMachine::Shutdown();
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Crossed));
    EXPECT_EQ(0u, ZorMachine::ClockFrames());
    EXPECT_EQ(0u, ZorMachine::LargestBurstFrames());
    ZorMachine::AdvanceMilliseconds(1);
    EXPECT_EQ(CardClock::kFramesPerMillisecond, ZorMachine::ClockFrames());
}

TEST_F(MachineClockTest, SecondBootIsRefusedWhileOneMachineRuns)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Open));
    std::string error;
    EXPECT_FALSE(ZorMachine::Boot(ZorMachine::MachineConfig{}, &error));
    EXPECT_EQ("a machine is booted already", error);
    EXPECT_NE(nullptr, ZorMachine::Framer(0));
    ZorMachine::Shutdown();
    EXPECT_FALSE(ZorMachine::IsBooted());
    EXPECT_EQ(nullptr, ZorMachine::Framer(0));
}

TEST_F(MachineClockTest, ACardPutInWithAFaultShowsItAndTheNextCardDoesNot)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::Virtual, LineWiring::Crossed));
    const auto absentBit = []
    { return ZorCard::TheCard().PeekControlRegister(ZorCard::VD_NICPC_CPI) & ZorCard::kCpiCardAbsent; };
    EXPECT_EQ(0u, absentBit());
    ZorMachine::MachineConfig config = ZorMachine::Config();
    config.bCardAbsent = true;
    ASSERT_TRUE(ZorMachine::PullCard());
    ASSERT_TRUE(ZorMachine::PutCardIn(config));
    EXPECT_EQ(ZorCard::kCpiCardAbsent, absentBit());
    config.bCardAbsent = false;
    ASSERT_TRUE(ZorMachine::PullCard());
    ASSERT_TRUE(ZorMachine::PutCardIn(config));
    EXPECT_EQ(0u, absentBit());
}

// The rate itself is held exactly against a host clock of the test's in CardClockTest; here the
// machine runs on the host's own clock, which the scheduler may hand out late but never early.
TEST_F(MachineClockTest, RealTimeLinesFollowTheHostsMonotonicClock)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point beforeBoot = Clock::now();
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::RealTime, LineWiring::Crossed));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint64_t nStartFrames = ZorMachine::LineFrames(0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uint64_t nEndFrames = ZorMachine::LineFrames(0);
    const std::chrono::nanoseconds sinceBoot = Clock::now() - beforeBoot;
    EXPECT_GT(nEndFrames, nStartFrames);
    // A frame reaches the lines only once the host's clock has passed its end.
    EXPECT_LE(nEndFrames, static_cast<std::uint64_t>(sinceBoot / std::chrono::microseconds(125)));
    EXPECT_LE(ZorMachine::LargestBurstFrames(), CardClock::kMaxBurstFrames);
}
} // namespace
