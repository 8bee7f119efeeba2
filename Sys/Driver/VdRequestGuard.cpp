#include "Sys/Driver/VdRequestGuard.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Osa/windowsce/OsaThreadCheck.h"

namespace
{
// The readers inside, or WRITER while a writer holds the guard. Constant-initialised, so that a
// request during the start of the process finds it ready.
constexpr std::uint32_t WRITER = 0x80000000u;
std::atomic<std::uint32_t> s_nState{0};
// Writers waiting for the readers to leave: the last reader out wakes them.
std::atomic<std::uint32_t> s_nWritersWaiting{0};

// Where readers wait for a writer to leave and writers for the readers or another writer.
struct GuardWaits
{
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

GuardWaits& Waits()
{
    static GuardWaits s_waits;
    return s_waits;
}
} // namespace

void VdRequestGuard::LockShared()
{
    std::uint32_t nState = s_nState.load(std::memory_order_relaxed);
    for (;;)
    {
        if ((nState & WRITER) == 0)
        {
            if (s_nState.compare_exchange_weak(nState, nState + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
            {
                OSA_THREAD_CHECK_NOTE(ANNOTATE_RWLOCK_ACQUIRED(&s_nState, 0));
                return;
            }
            continue;
        }
        GuardWaits& waits = Waits();
        std::unique_lock<std::mutex> lock(waits.m_mutex);
        waits.m_cv.wait(lock, [] { return (s_nState.load(std::memory_order_relaxed) & WRITER) == 0; });
        nState = s_nState.load(std::memory_order_relaxed);
    }
}

void VdRequestGuard::UnlockShared()
{
    OSA_THREAD_CHECK_NOTE(ANNOTATE_RWLOCK_RELEASED(&s_nState, 0));
    // Both steps sequentially consistent, as are the writer's: either the last reader sees the
    // writer waiting, or the writer sees the readers gone before it sleeps.
    if (s_nState.fetch_sub(1) == 1 && s_nWritersWaiting.load() != 0)
    {
        GuardWaits& waits = Waits();
        std::lock_guard<std::mutex> lock(waits.m_mutex);
        waits.m_cv.notify_all();
    }
}

void VdRequestGuard::Lock()
{
    GuardWaits& waits = Waits();
    std::unique_lock<std::mutex> lock(waits.m_mutex);
    s_nWritersWaiting.fetch_add(1);
    waits.m_cv.wait(lock,
                    []
                    {
                        std::uint32_t nFree = 0;
                        return s_nState.compare_exchange_strong(nFree, WRITER);
                    });
    s_nWritersWaiting.fetch_sub(1);
    OSA_THREAD_CHECK_NOTE(ANNOTATE_RWLOCK_ACQUIRED(&s_nState, 1));
}

void VdRequestGuard::Unlock()
{
    OSA_THREAD_CHECK_NOTE(ANNOTATE_RWLOCK_RELEASED(&s_nState, 1));
    GuardWaits& waits = Waits();
    std::lock_guard<std::mutex> lock(waits.m_mutex);
    s_nState.store(0, std::memory_order_release);
    waits.m_cv.notify_all();
}
