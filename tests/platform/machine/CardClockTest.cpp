// The card's clock: in virtual time frames move only when the caller advances them, in bursts
// no larger than the bound; in real time it follows the host's monotonic clock at 8 frames a
// millisecond, and a stalled tick does not come back as a burst.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/machine/core/CardClock.h"

namespace
{
using ZorMachine::CardClock;

// The host's monotonic clock as the test sets it, and how often the card's clock has read it:
// the real-time thread reads it once at its start and once at each wake-up.
class TestHostClock
{
public:
    CardClock::TimeSource Source()
    {
        return [this]
        {
            ++m_nReadings;
            return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(m_nNow.load()));
        };
    }
    void Set(std::chrono::nanoseconds now) { m_nNow = now.count(); }
    std::uint32_t Readings() const { return m_nReadings; }

private:
    std::atomic<std::int64_t> m_nNow{0};
    std::atomic<std::uint32_t> m_nReadings{0};
};

// One tick of the real-time thread: its frames and the host clock readings made before it.
struct RecordedTick
{
    std::uint32_t nFrames;
    std::uint32_t nReadings;
    bool operator==(const RecordedTick& other) const
    {
        return nFrames == other.nFrames && nReadings == other.nReadings;
    }
};

void PrintTo(const RecordedTick& tick, std::ostream* pOut)
{
    *pOut << tick.nFrames << " frames after reading " << tick.nReadings;
}

// A card clock in real time on the test's host clock, recording its ticks.
class RealTimeCardClockTest : public ::testing::Test
{
protected:
    void TearDown() override { m_clock.Stop(); }

    void Start()
    {
        ASSERT_TRUE(m_clock.StartRealTime());
        // The thread's first reading is its start: host time 0.
        WaitFor([this] { return m_host.Readings() > 0; });
    }
    // Waits until the clock has handed over that many frames.
    void WaitForFrames(std::uint64_t nFrames)
    {
        WaitFor([&] { return m_clock.Frames() >= nFrames; });
    }
    std::vector<RecordedTick> Ticks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks;
    }

    TestHostClock m_host;
    std::mutex m_mutex;
    std::vector<RecordedTick> m_ticks;
    CardClock m_clock{[this](std::uint32_t nFrames)
                      {
                          std::lock_guard<std::mutex> lock(m_mutex);
                          m_ticks.push_back({nFrames, m_host.Readings()});
                      },
                      m_host.Source()};

private:
    template <typename Condition> static void WaitFor(Condition condition)
    {
        while (!condition())
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

TEST_F(RealTimeCardClockTest, FollowsTheHostClockAtEightFramesAMillisecond)
{
    Start();
    // Steps of 0.3 ms: a frame is handed over only once the host clock has passed its end.
    constexpr std::int64_t kStepNs = 300000;
    constexpr std::int64_t kFrameNs = 1000000 / CardClock::kFramesPerMillisecond;
    for (std::int64_t nStep = 1; nStep <= 200; ++nStep)
    {
        m_host.Set(std::chrono::nanoseconds(nStep * kStepNs));
        const std::uint64_t nDue = static_cast<std::uint64_t>(nStep * kStepNs / kFrameNs);
        WaitForFrames(nDue);
        ASSERT_EQ(nDue, m_clock.Frames()) << "host time " << nStep * kStepNs << " ns";
    }
    EXPECT_EQ(60u * CardClock::kFramesPerMillisecond, m_clock.Frames());
    EXPECT_EQ(0u, m_clock.DroppedFrames());
}

TEST_F(RealTimeCardClockTest, AHostThatWakesItLateGetsEveryDueFrameAtTheNextWakeInBoundedTicks)
{
    Start();
    const std::uint32_t nReadingsBefore = m_host.Readings();
    // 50 ms pass before the thread runs again: a backlog within the bound.
    m_host.Set(std::chrono::milliseconds(50));
    constexpr std::uint32_t kDue = 50 * CardClock::kFramesPerMillisecond;
    WaitForFrames(kDue);
    const std::vector<RecordedTick> ticks = Ticks();
    ASSERT_FALSE(ticks.empty());
    const std::uint32_t nWake = ticks.front().nReadings;
    EXPECT_GT(nWake, nReadingsBefore);
    std::vector<RecordedTick> expected(kDue / CardClock::kMaxBurstFrames,
                                       {CardClock::kMaxBurstFrames, nWake});
    expected.push_back({kDue % CardClock::kMaxBurstFrames, nWake});
    EXPECT_EQ(expected, ticks);
    EXPECT_EQ(0u, m_clock.DroppedFrames());
}

TEST_F(RealTimeCardClockTest, ABacklogBeyondTheBoundIsDroppedAndTheRestHandedOver)
{
    Start();
    // A stall of 150 ms: 1200 frames due, of which the bound's 800 are handed over.
    m_host.Set(std::chrono::milliseconds(150));
    WaitForFrames(CardClock::kMaxBacklogFrames);
    EXPECT_EQ(150u * CardClock::kFramesPerMillisecond - CardClock::kMaxBacklogFrames,
              m_clock.DroppedFrames());
    EXPECT_EQ(CardClock::kMaxBurstFrames, m_clock.LargestBurst());
    // The clock goes on from the host's time, not from the dropped frames.
    m_host.Set(std::chrono::milliseconds(151));
    WaitForFrames(CardClock::kMaxBacklogFrames + CardClock::kFramesPerMillisecond);
    EXPECT_EQ(CardClock::kMaxBacklogFrames + CardClock::kFramesPerMillisecond, m_clock.Frames());
}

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
    CardClock clock(
        [&](std::uint32_t)
        {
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
