/*
 * Decides whether a kernel call or an allocation is to fail. Arm and ArmAllocation record the
 * faults in one shared table and raise g_bAnyArmed; the two query methods test that flag first and
 * take the lock only when it is up. An armed call keeps failing until Clear, whereas the
 * allocation countdown fires once.
 */
#include "platform/wince/coredll/FaultTable.h"

#include <atomic>
#include <mutex>

namespace
{
constexpr size_t kCallCount = static_cast<size_t>(WinceTest::Call::Count);

struct Faults
{
    std::mutex m_lock;
    bool m_bArmed[kCallCount] = {};
    DWORD m_dwError[kCallCount] = {};
    DWORD m_nAllocationCountdown = 0;
};

Faults& TheFaults()
{
    static Faults s_faults;
    return s_faults;
}

// Most calls are never armed; skip the lock for them.
std::atomic<bool> g_bAnyArmed{false};
} // namespace

bool FaultTable::ShouldFail(WinceTest::Call call)
{
    if (!g_bAnyArmed.load())
    {
        return false;
    }
    Faults& faults = TheFaults();
    size_t nIndex = static_cast<size_t>(call);
    DWORD dwError = 0;
    {
        std::lock_guard<std::mutex> lock(faults.m_lock);
        if (nIndex >= kCallCount || !faults.m_bArmed[nIndex])
        {
            return false;
        }
        dwError = faults.m_dwError[nIndex];
    }
    // Reached only for an armed call, so a call that is let through keeps the last error as it
    // was.
    SetLastError(dwError);
    return true;
}

void FaultTable::Arm(WinceTest::Call call, DWORD dwError)
{
    size_t nIndex = static_cast<size_t>(call);
    if (nIndex >= kCallCount)
    {
        return;
    }
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    faults.m_bArmed[nIndex] = true;
    faults.m_dwError[nIndex] = dwError;
    g_bAnyArmed = true;
}

void FaultTable::Clear()
{
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    for (size_t i = 0; i < kCallCount; ++i)
    {
        faults.m_bArmed[i] = false;
        faults.m_dwError[i] = 0;
    }
    faults.m_nAllocationCountdown = 0;
    g_bAnyArmed = false;
}

void FaultTable::ArmAllocation(DWORD nth)
{
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    faults.m_nAllocationCountdown = nth;
    // Zero stops the countdown but leaves the flag alone, since other calls may still be armed.
    if (nth != 0)
    {
        g_bAnyArmed = true;
    }
}

bool FaultTable::AllocationShouldFail()
{
    if (!g_bAnyArmed.load())
    {
        return false;
    }
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    if (faults.m_nAllocationCountdown == 0)
    {
        return false;
    }
    // After ArmAllocation(3) the count goes 2, 1, 0: two allocations pass and the third fails.
    // Zero then means unarmed, so later ones pass again.
    return --faults.m_nAllocationCountdown == 0;
}
