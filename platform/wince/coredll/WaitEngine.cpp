#include "platform/wince/coredll/WaitEngine.h"

#include "platform/wince/coredll/KernelClock.h"
#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/ThreadState.h"

#include <chrono>

namespace
{
// Under KernelLock: take what the wait asks for if it is there now.
bool TrySatisfy(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwThreadId, DWORD* pnIndex)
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

void CountWaiters(KernelObject* const* ppObjects, DWORD nCount, int nDelta)
{
    for (DWORD i = 0; i < nCount; ++i) {
        ppObjects[i]->m_nWaiters += nDelta;
    }
}

// Under KernelLock: the timed waits blocked now, and the number of ExpireTimedWaits calls.
DWORD s_nTimedWaiters = 0;
ULONGLONG s_nExpiries = 0;
} // namespace

DWORD WaitEngine::TimedWaiters()
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return s_nTimedWaiters;
}

void WaitEngine::ExpireTimedWaits()
{
    {
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        ++s_nExpiries;
    }
    KernelLock::Changed().notify_all();
}

DWORD WaitEngine::Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds)
{
    const DWORD dwThreadId = ThreadState::Current().m_dwThreadId;
    KernelClock& clock = KernelClock::Instance();
    const bool bVirtual = clock.IsVirtual();
    const DWORD nGraceMs = bVirtual ? clock.WaitGrace() : 0;
    // In virtual time a timed wait blocks for real only during the grace period.
    const DWORD nRealMs = !bVirtual || dwMilliseconds == INFINITE ? dwMilliseconds
                          : (nGraceMs < dwMilliseconds ? nGraceMs : dwMilliseconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nRealMs);

    std::unique_lock<std::mutex> lock(KernelLock::Mutex());
    DWORD nIndex = 0;
    if (TrySatisfy(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex)) {
        return WAIT_OBJECT_0 + nIndex;
    }
    const bool bTimed = dwMilliseconds != INFINITE;
    const ULONGLONG nExpiriesAtStart = s_nExpiries;
    CountWaiters(ppObjects, nCount, +1);
    s_nTimedWaiters += bTimed ? 1 : 0;
    bool bSatisfied = false;
    while (!bSatisfied) {
        if (!bTimed) {
            KernelLock::Changed().wait(lock);
        } else if (KernelLock::Changed().wait_until(lock, deadline) == std::cv_status::timeout) {
            bSatisfied = TrySatisfy(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
            break;
        }
        bSatisfied = TrySatisfy(ppObjects, nCount, bWaitAll, dwThreadId, &nIndex);
        if (!bSatisfied && bVirtual && bTimed && s_nExpiries != nExpiriesAtStart) {
            break;   // the test let the virtual time-out pass
        }
    }
    s_nTimedWaiters -= bTimed ? 1 : 0;
    CountWaiters(ppObjects, nCount, -1);
    lock.unlock();
    if (bSatisfied) {
        return WAIT_OBJECT_0 + nIndex;
    }
    if (bVirtual) {
        clock.AdvanceForTimeout(dwMilliseconds);
    }
    return WAIT_TIMEOUT;
}
