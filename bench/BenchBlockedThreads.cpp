/*
 * Keeps a chosen number of threads blocked in driver event waits. Start ends the previous set,
 * makes sure there are enough events, launches one thread per event and returns once all have
 * reported in; Stop wakes and joins them.
 */
#include "bench/BenchBlockedThreads.h"

#include <chrono>

#include <ZorHwDll.h>

namespace
{
constexpr uint32_t kWaitForeverMs = 0xFFFFFFFFu;
// Time for the last waiter to go from its count to its block in the kernel.
constexpr auto kSettle = std::chrono::milliseconds(20);
} // namespace

bool BenchBlockedThreads::MakeEvents(uint32_t nCount)
{
    // Events are kept between runs, so only the shortfall is created: with 4 present, a request
    // for 10 makes 6.
    while (m_events.size() < nCount)
    {
        int32_t nEvent = -1;
        if (ZorDrvCreateEvent(&nEvent) != 0)
        {
            return false;
        }
        m_events.push_back(nEvent);
    }
    return true;
}

bool BenchBlockedThreads::Start(uint32_t nThreads)
{
    Stop();
    if (nThreads > MAX_THREADS || !MakeEvents(nThreads))
    {
        return false;
    }
    m_bStopping = false;
    m_nWaiting = 0;
    for (uint32_t i = 0; i < nThreads; ++i)
    {
        const int32_t nEvent = m_events[i];
        m_threads.emplace_back(
            [this, nEvent]
            {
                ++m_nWaiting;
                while (!m_bStopping)
                {
                    (void)ZorDrvWaitForSingleEvent(nEvent, kWaitForeverMs);
                }
            });
    }
    while (m_nWaiting < nThreads)
    {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(kSettle);
    return true;
}

void BenchBlockedThreads::Stop()
{
    if (m_threads.empty())
    {
        return;
    }
    // Set before the signals, or a woken thread could find it still false and block again, and the
    // join would hang.
    m_bStopping = true;
    for (size_t i = 0; i < m_threads.size(); ++i)
    {
        (void)ZorDrvSignalEvent(m_events[i]);
    }
    for (std::thread& thread : m_threads)
    {
        thread.join();
    }
    m_threads.clear();
}
