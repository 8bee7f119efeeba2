// Threads that do nothing but wait, each on a user event of its own, so that a figure can be
// taken while other threads are blocked in the kernel. The events are made once and reused.
#pragma once

#include <stdint.h>

#include <atomic>
#include <thread>
#include <vector>

class BenchBlockedThreads
{
public:
    static constexpr uint32_t MAX_THREADS = 100;

    ~BenchBlockedThreads() { Stop(); }

    // Starts nThreads waiters and returns once all of them are about to block (and a little
    // later, so that they are); false when the events could not be made.
    bool Start(uint32_t nThreads);
    // Wakes and joins every waiter.
    void Stop();

private:
    bool MakeEvents(uint32_t nCount);

    std::vector<int32_t> m_events;
    std::vector<std::thread> m_threads;
    std::atomic<uint32_t> m_nWaiting{0};
    std::atomic<bool> m_bStopping{false};
};
