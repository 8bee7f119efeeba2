#include "platform/wince/coredll/WaitEngine.h"

#include "platform/wince/coredll/KernelClock.h"
#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/ThreadState.h"

#include <chrono>

namespace
{
// Links the waiter into the wait list of every object of the wait, and out again.
class WaitRegistration
{
public:
    WaitRegistration(KernelObject* const* ppObjects, DWORD nCount, KernelWaiter* pWaiter)
        : m_ppObjects(ppObjects), m_nCount(nCount)
    {
        for (DWORD i = 0; i < m_nCount; ++i) {
            m_aLinks[i].m_pWaiter = pWaiter;
            m_ppObjects[i]->AddWaiterLocked(&m_aLinks[i]);
        }
    }
    ~WaitRegistration()
    {
        for (DWORD i = 0; i < m_nCount; ++i) {
            m_ppObjects[i]->RemoveWaiterLocked(&m_aLinks[i]);
        }
    }
    WaitRegistration(const WaitRegistration&) = delete;
    WaitRegistration& operator=(const WaitRegistration&) = delete;

private:
    KernelObject* const* m_ppObjects;
    DWORD m_nCount;
    KernelWaitLink m_aLinks[MAXIMUM_WAIT_OBJECTS];
};
} // namespace

bool WaitEngine::TrySatisfyLocked(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwThreadId,
                                  DWORD* pnIndex)
{
    if (bWaitAll) {
        for (DWORD i = 0; i < nCount; ++i) {
            if (!ppObjects[i]->IsSignalledFor(dwThreadId)) {
                return false;
            }
        }
        for (DWORD i = 0; i < nCount; ++i) {
            ppObjects[i]->Acquire(dwThreadId);
        }
        *pnIndex = 0;
        return true;
    }
    for (DWORD i = 0; i < nCount; ++i) {
        if (ppObjects[i]->IsSignalledFor(dwThreadId)) {
            ppObjects[i]->Acquire(dwThreadId);
            *pnIndex = i;
            return true;
        }
    }
    return false;
}

DWORD WaitEngine::Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds)
{
    ThreadState& thread = ThreadState::Current();
    const DWORD dwThreadId = thread.m_dwThreadId;
    KernelClock& clock = KernelClock::Instance();
    const bool bVirtual = clock.IsVirtual();
    const DWORD nGraceMs = bVirtual ? clock.WaitGrace() : 0;
    // In virtual time a timed wait blocks for real only during the grace period.
    const DWORD nRealMs = !bVirtual || dwMilliseconds == INFINITE ? dwMilliseconds
                          : (nGraceMs < dwMilliseconds ? nGraceMs : dwMilliseconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nRealMs);

    std::unique_lock<std::mutex> lock(KernelLock::Mutex());
    DWORD nIndex = 0;
    if (TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex)) {
        return WAIT_OBJECT_0 + nIndex;
    }
    bool bSatisfied = false;
    {
        KernelWaiter waiter;
        WaitRegistration registration(ppObjects, nCount, &waiter);
        while (!bSatisfied) {
            if (dwMilliseconds == INFINITE) {
                waiter.m_wake.wait(lock);
            } else if (waiter.m_wake.wait_until(lock, deadline) == std::cv_status::timeout) {
                ++thread.m_nWakeUps;
                bSatisfied = TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
                break;
            }
            ++thread.m_nWakeUps;
            bSatisfied = TrySatisfyLocked(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
        }
    }
    lock.unlock();
    if (bSatisfied) {
        return WAIT_OBJECT_0 + nIndex;
    }
    if (bVirtual) {
        clock.AdvanceForTimeout(dwMilliseconds);
    }
    return WAIT_TIMEOUT;
}
