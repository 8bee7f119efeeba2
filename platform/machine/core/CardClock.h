// The simulated card's one clock. Each tick hands the card a number of frames (125 us each);
// the owner advances the lines and processors by them.
//
// Real time: a thread wakes every millisecond and hands over the frames that the host's
// monotonic clock says are due, in ticks of at most kMaxBurstFrames; a backlog beyond
// kMaxBacklogFrames (a stalled process) is dropped, so that a late process never sees a burst
// of interrupts the card could not have raised. Virtual time: frames move only by Advance.
// The host's clock is the steady clock unless the owner gives another time source.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ZorMachine
{

class CardClock
{
public:
    static constexpr std::uint32_t kFramesPerMillisecond = 8;
    static constexpr std::uint32_t kMaxBurstFrames = 8 * kFramesPerMillisecond;
    static constexpr std::uint32_t kMaxBacklogFrames = 100 * kFramesPerMillisecond;

    using Tick = std::function<void(std::uint32_t nFrames)>;
    // The host's monotonic clock as real time reads it.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // A null time source is the host's steady clock.
    explicit CardClock(Tick tick, TimeSource now = nullptr);
    ~CardClock();
    CardClock(const CardClock&) = delete;
    CardClock& operator=(const CardClock&) = delete;

    // Starts the pacing thread; false when it cannot be started.
    bool StartRealTime();
    // Stops the thread (nothing in virtual time); no tick runs after the return.
    void Stop();
    bool IsRealTime() const;

    // Virtual time: runs the ticks for that many frames on the caller's thread, in bursts of
    // at most kMaxBurstFrames. Nothing in real time.
    void Advance(std::uint64_t nFrames);

    // The counts below start again from zero, as a new machine's clock does; nothing while the
    // pacing thread runs.
    void ClearCounts();
    // Frames handed to the card, frames dropped from a backlog, the largest single tick.
    std::uint64_t Frames() const;
    std::uint64_t DroppedFrames() const;
    std::uint32_t LargestBurst() const;

private:
    void Run();
    void RunTick(std::uint32_t nFrames);

    Tick m_tick;
    TimeSource m_now;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_bRealTime = false;
    bool m_bStop = false;
    std::uint64_t m_nFrames = 0;
    std::uint64_t m_nDropped = 0;
    std::uint32_t m_nLargestBurst = 0;
};

} // namespace ZorMachine
