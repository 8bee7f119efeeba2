/*
 * Turns elapsed time into calls of the owner's tick, each for a bounded number of frames. In real
 * time Run works out on its own thread what is due; in virtual time Advance does the same work on
 * the caller's thread. Both go through RunTick, which calls the tick first and then updates the
 * counters. One mutex guards the mode, the stop request and the counters, and it is not held
 * during a tick.
 */
#include "platform/machine/core/CardClock.h"

#include <algorithm>
#include <chrono>

namespace ZorMachine
{

namespace
{
constexpr std::chrono::microseconds kWakeInterval(1000);
// 1 ms of elapsed time is 1000000 / 125000 = 8 frames.
constexpr std::int64_t kNanosecondsPerFrame = 125000;
} // namespace

CardClock::CardClock(Tick tick, TimeSource now)
    : m_tick(std::move(tick)),
      m_now(now ? std::move(now) : TimeSource([] { return std::chrono::steady_clock::now(); }))
{
}

CardClock::~CardClock()
{
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first.
    Stop();
}

bool CardClock::StartRealTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRealTime)
    {
        return true;
    }
    m_bStop = false;
    m_bRealTime = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CardClock::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRealTime)
        {
            return;
        }
        m_bStop = true;
    }
    m_cv.notify_all();
    // Joined without the mutex, because Run has to take it to see m_bStop and leave.
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRealTime = false;
}

bool CardClock::IsRealTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRealTime;
}

void CardClock::RunTick(std::uint32_t nFrames)
{
    // Called without the mutex, so the tick itself may read the counters; they include its frames
    // only once it has returned.
    m_tick(nFrames);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nFrames += nFrames;
    m_nLargestBurst = std::max(m_nLargestBurst, nFrames);
}

void CardClock::Advance(std::uint64_t nFrames)
{
    if (IsRealTime())
    {
        return;
    }
    while (nFrames > 0)
    {
        // Advance(150) gives ticks of 64, 64 and 22 frames.
        const std::uint32_t nBurst =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(nFrames, kMaxBurstFrames));
        RunTick(nBurst);
        nFrames -= nBurst;
    }
}

void CardClock::Run()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = m_now();
    std::uint64_t nAccounted = 0;              // frames handed over or dropped since the start
    Clock::time_point nextWake = Clock::now(); // the wake-ups keep to the steady clock
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop)
    {
        // Measured from the start rather than from the last wake-up, so part frames are not lost:
        // 1.9 ms gives 15 frames, and the remainder counts towards the next one.
        const std::int64_t nElapsedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(m_now() - start).count();
        const std::uint64_t nDue = static_cast<std::uint64_t>(nElapsedNs / kNanosecondsPerFrame);
        std::uint64_t nBehind = nDue - nAccounted;
        if (nBehind > kMaxBacklogFrames)
        {
            // Dropped frames also count as accounted for, or the next wake-up would find them due
            // again. With 1000 frames behind, 200 are dropped and 800 go out as twelve ticks of 64
            // and one of 32.
            m_nDropped += nBehind - kMaxBacklogFrames;
            nAccounted += nBehind - kMaxBacklogFrames;
            nBehind = kMaxBacklogFrames;
        }
        // Everything due goes over at this wake-up, in ticks no larger than the bound: a host
        // that wakes the thread late still gets a card that keeps its rate.
        while (nBehind > 0 && !m_bStop)
        {
            const std::uint32_t nBurst =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(nBehind, kMaxBurstFrames));
            // RunTick takes the mutex itself, and Stop can set m_bStop here, which ends the loop
            // before the next burst.
            lock.unlock();
            RunTick(nBurst);
            lock.lock();
            nAccounted += nBurst;
            nBehind -= nBurst;
        }
        nextWake += kWakeInterval;
        const Clock::time_point now = Clock::now();
        // A missed deadline moves up to the present; otherwise the thread would wake repeatedly
        // without waiting until the old deadlines were used up.
        if (nextWake < now)
        {
            nextWake = now;
        }
        m_cv.wait_until(lock, nextWake, [this] { return m_bStop; });
    }
}

void CardClock::ClearCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRealTime)
    {
        return;
    }
    m_nFrames = 0;
    m_nDropped = 0;
    m_nLargestBurst = 0;
}

std::uint64_t CardClock::Frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFrames;
}

std::uint64_t CardClock::DroppedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDropped;
}

std::uint32_t CardClock::LargestBurst() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLargestBurst;
}

} // namespace ZorMachine
