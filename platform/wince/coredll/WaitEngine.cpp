/*
 * Blocks a thread until one or all of a set of kernel objects are signalled, or until its time is
 * up. Wait first tries to take the objects at once; failing that, it links a waiter into each
 * object's list, sleeps, and tries again after each wake-up. KernelLock guards the tests, the
 * lists and the expiry count, and is given up only while sleeping. With a virtual clock, a timed
 * wait sleeps briefly at most and then moves the clock on; ExpireTimedWaits can end it sooner.
 */
#include "platform/wince/coredll/WaitEngine.h"

#include "platform/wince/coredll/KernelClock.h"
#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/ThreadState.h"

#include <chrono>
#include <optional>

namespace
{
// Links the waiter into the wait list of every object of the wait, and out again.
class WaitRegistration
{
public:
    // Needs KernelLock, and nCount may not exceed MAXIMUM_WAIT_OBJECTS, the size of m_aLinks. The
    // objects hold pointers to these links until the destructor removes them.
    WaitRegistration(KernelObject* const* ppObjects, DWORD nCount, KernelWaiter* pWaiter)
        : m_ppObjects(ppObjects), m_nCount(nCount)
    {
        for (DWORD i = 0; i < m_nCount; ++i)
        {
            m_aLinks[i].m_pWaiter = pWaiter;
            m_ppObjects[i]->AddWaiterLocked(&m_aLinks[i]);
        }
    }
    ~WaitRegistration()
    {
        for (DWORD i = 0; i < m_nCount; ++i)
        {
            m_ppObjects[i]->RemoveWaiterLocked(&m_aLinks[i]);
        }
    }
    // A copy would remove the same links a second time.
    WaitRegistration(const WaitRegistration&) = delete;
    WaitRegistration& operator=(const WaitRegistration&) = delete;

private:
    KernelObject* const* m_ppObjects;
    DWORD m_nCount;
    KernelWaitLink m_aLinks[MAXIMUM_WAIT_OBJECTS];
};
} // namespace

// Needs KernelLock, so that no other thread takes an object between the test and Acquire.
bool WaitEngine::TrySatisfyLocked(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll,
                                  DWORD dwThreadId, DWORD* pnIndex)
{
    if (bWaitAll)
    {
        // Tests all objects before acquiring: if a semaphore is ready but an event is not, the
        // semaphore keeps its count.
        for (DWORD i = 0; i < nCount; ++i)
        {
            if (!ppObjects[i]->IsSignalledFor(dwThreadId))
            {
                return false;
            }
        }
        for (DWORD i = 0; i < nCount; ++i)
        {
            ppObjects[i]->Acquire(dwThreadId);
        }
        *pnIndex = 0;
        return true;
    }
    // The lowest signalled index wins, and the other objects are left as they are.
    for (DWORD i = 0; i < nCount; ++i)
    {
        if (ppObjects[i]->IsSignalledFor(dwThreadId))
        {
            ppObjects[i]->Acquire(dwThreadId);
            *pnIndex = i;
            return true;
        }
    }
    return false;
}

namespace
{
// Under KernelLock: the number of ExpireTimedWaits calls, and the waits with a time-out blocked
// now, linked through their waiters so that an expiry wakes exactly those.
ULONGLONG s_nExpiries = 0;
DWORD s_nTimedWaiters = 0;
KernelWaiter* s_pFirstTimedWaiter = nullptr;

// Links a timed waiter into the list of timed waits, and out again.
class TimedRegistration
{
public:
    // Puts the waiter at the head of the list. Its m_pPrevTimed must be null, which the destructor
    // reads as being first.
    explicit TimedRegistration(KernelWaiter* pWaiter) : m_pWaiter(pWaiter)
    {
        m_pWaiter->m_pNextTimed = s_pFirstTimedWaiter;
        if (s_pFirstTimedWaiter != nullptr)
        {
            s_pFirstTimedWaiter->m_pPrevTimed = m_pWaiter;
        }
        s_pFirstTimedWaiter = m_pWaiter;
        ++s_nTimedWaiters;
    }
    ~TimedRegistration()
    {
        if (m_pWaiter->m_pPrevTimed != nullptr)
        {
            m_pWaiter->m_pPrevTimed->m_pNextTimed = m_pWaiter->m_pNextTimed;
        }
        else
        {
            s_pFirstTimedWaiter = m_pWaiter->m_pNextTimed;
        }
        if (m_pWaiter->m_pNextTimed != nullptr)
        {
            m_pWaiter->m_pNextTimed->m_pPrevTimed = m_pWaiter->m_pPrevTimed;
        }
        --s_nTimedWaiters;
    }
    TimedRegistration(const TimedRegistration&) = delete;
    TimedRegistration& operator=(const TimedRegistration&) = delete;

private:
    KernelWaiter* m_pWaiter;
};
} // namespace

DWORD WaitEngine::TimedWaiters()
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return s_nTimedWaiters;
}

// Ends the timed waits blocked now, if the clock is virtual; under a real clock they wake, find
// their objects still not signalled and sleep on. The count goes up before the lock is released,
// so each woken thread sees the change. Waits that begin later record the new count and are not
// affected.
void WaitEngine::ExpireTimedWaits()
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    ++s_nExpiries;
    for (KernelWaiter* pWaiter = s_pFirstTimedWaiter; pWaiter != nullptr; pWaiter = pWaiter->m_pNextTimed)
    {
        pWaiter->m_wake.notify_one();
    }
}

// Returns WAIT_OBJECT_0 plus the index, which is 0 when waiting for all, or WAIT_TIMEOUT. A
// time-out of 0 still tests the objects before giving up.
DWORD WaitEngine::Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds)
{
    ThreadState& thread = ThreadState::Current();
    const DWORD dwThreadId = thread.m_dwThreadId;
    KernelClock& clock = KernelClock::Instance();
    const bool bVirtual = clock.IsVirtual();
    const DWORD nGraceMs = bVirtual ? clock.WaitGrace() : 0;
    // In virtual time a timed wait blocks for real only during the grace period.
    const DWORD nRealMs = !bVirtual || dwMilliseconds == INFINITE
                              ? dwMilliseconds
                              : (nGraceMs < dwMilliseconds ? nGraceMs : dwMilliseconds);
    // Fixed once, so wake-ups that satisfy nothing do not lengthen the wait. With a grace of 20, a
    // virtual wait of 1000 sleeps 20 ms at most. An infinite wait never uses it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nRealMs);

    std::unique_lock<std::mutex> lock(KernelLock::Mutex());
    DWORD nIndex = 0;
    if (TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex))
    {
        return WAIT_OBJECT_0 + nIndex;
    }
    const bool bTimed = dwMilliseconds != INFINITE;
    // Read under the lock before sleeping, so an expiry during the sleep shows as a difference.
    const ULONGLONG nExpiriesAtStart = s_nExpiries;
    bool bSatisfied = false;
    {
        // Declared before both registrations and so destroyed after them, once no list points to
        // it. The lock is held again by then, as unlinking requires.
        KernelWaiter waiter;
        WaitRegistration registration(ppObjects, nCount, &waiter);
        std::optional<TimedRegistration> timed;
        if (bTimed)
        {
            timed.emplace(&waiter);
        }
        while (!bSatisfied)
        {
            if (!bTimed)
            {
                waiter.m_wake.wait(lock);
            }
            else if (waiter.m_wake.wait_until(lock, deadline) == std::cv_status::timeout)
            {
                ++thread.m_nWakeUps;
                // One last try, since an object may have been signalled between the deadline and
                // getting the lock back.
                bSatisfied = TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
                break;
            }
            ++thread.m_nWakeUps;
            bSatisfied = TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
            // Checked after the try, so a signalled object wins over an expiry.
            if (!bSatisfied && bVirtual && bTimed && s_nExpiries != nExpiriesAtStart)
            {
                break; // the test let the virtual time-out pass
            }
        }
    }
    lock.unlock();
    if (bSatisfied)
    {
        return WAIT_OBJECT_0 + nIndex;
    }
    if (bVirtual)
    {
        // Passes on the full time-out, not the shorter real sleep. It is never INFINITE, because
        // an untimed wait leaves the loop only when satisfied.
        clock.AdvanceForTimeout(dwMilliseconds);
    }
    return WAIT_TIMEOUT;
}
