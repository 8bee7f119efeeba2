// The card's clock: in virtual time frames move only when the caller advances them, in bursts
// no larger than the bound; in real time a stalled tick does not come back as a burst.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/machine/core/CardClock.h"

namespace
{
using ZorMachine::CardClock;

TEST(CardClockTest, VirtualTimeMovesOnlyByAdvanceInBoundedBursts)
{
    std::vector<std::uint32_t> ticks;
    CardClock clock([&](std::uint32_t nFrames) { ticks.push_back(nFrames); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(0u, clock.Frames());

    const std::uint64_t nFrames = 3 * CardClock::kMaxBurstFrames + 5;
    clock.Advance(nFrames);
    EXPECT_EQ(nFrames, clock.Frames());
    const std::vector<std::uint32_t> expected = {CardClock::kMaxBurstFrames, CardClock::kMaxBurstFrames,
                                                 CardClock::kMaxBurstFrames, 5};
    EXPECT_EQ(expected, ticks);
    EXPECT_EQ(CardClock::kMaxBurstFrames, clock.LargestBurst());
}

TEST(CardClockTest, RealTimeDropsTheBacklogOfAStallAndNeverExceedsTheBurst)
{
    bool bStalled = false;
    CardClock clock([&](std::uint32_t) {
        if (!bStalled)
        {
            bStalled = true;
            // A process that does not get the processor for a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    ASSERT_TRUE(clock.StartRealTime());
    while (clock.Frames() < CardClock::kMaxBacklogFrames + CardClock::kMaxBurstFrames)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    clock.Stop();
    EXPECT_GT(clock.DroppedFrames(), 0u);
    EXPECT_LE(clock.LargestBurst(), CardClock::kMaxBurstFrames);
    // Stopped, it hands out nothing more.
    const std::uint64_t nFrames = clock.Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(nFrames, clock.Frames());
}
} // namespace
