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
    const auto absentBit = [] {
        return ZorCard::TheCard().PeekControlRegister(ZorCard::VD_NICPC_CPI) & ZorCard::kCpiCardAbsent;
    };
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

TEST_F(MachineClockTest, RealTimeLinesFollowTheHostsMonotonicClock)
{
    ASSERT_TRUE(BootCard(ZorMachine::ClockMode::RealTime, LineWiring::Crossed));
    using Clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Clock::time_point start = Clock::now();
    const std::uint64_t nStartFrames = ZorMachine::LineFrames(0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uint64_t nEndFrames = ZorMachine::LineFrames(0);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_GT(nEndFrames, nStartFrames);
    EXPECT_LE(ZorMachine::LargestBurstFrames(), CardClock::kMaxBurstFrames);
#if ZOR_RELEASE_TIMING
    const double framesPerMs = static_cast<double>(nEndFrames - nStartFrames) / elapsedMs;
    EXPECT_NEAR(static_cast<double>(CardClock::kFramesPerMillisecond), framesPerMs,
                0.02 * CardClock::kFramesPerMillisecond);
#else
    (void)elapsedMs;
#endif
}
} // namespace
