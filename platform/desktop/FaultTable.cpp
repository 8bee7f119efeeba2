/*
 * Keeps an armed flag and an error for each call in two arrays indexed by the call's number.
 * ShouldFail reads them, Arm sets them and Clear empties them, all under one mutex.
 */
#include "platform/desktop/FaultTable.h"

#include <mutex>

namespace
{
// Count sizes the arrays, so it must stay above the value of each real call.
constexpr size_t kCallCount = static_cast<size_t>(DesktopTest::Call::Count);

struct Faults
{
    std::mutex m_lock;
    // A flag of its own lets a call be armed even with error 0.
    bool m_bArmed[kCallCount] = {};
    DWORD m_dwError[kCallCount] = {};
};

Faults& TheFaults()
{
    static Faults s_faults;
    return s_faults;
}
} // namespace

bool FaultTable::ShouldFail(DesktopTest::Call call, DWORD* pdwError)
{
    size_t nIndex = static_cast<size_t>(call);
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    // A number outside the arrays never fails; Arm ignores it likewise.
    if (nIndex >= kCallCount || !faults.m_bArmed[nIndex]) {
        return false;
    }
    *pdwError = faults.m_dwError[nIndex];
    return true;
}

void FaultTable::Arm(DesktopTest::Call call, DWORD dwError)
{
    size_t nIndex = static_cast<size_t>(call);
    if (nIndex >= kCallCount) {
        return;
    }
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    faults.m_bArmed[nIndex] = true;
    faults.m_dwError[nIndex] = dwError;
}

void FaultTable::Clear()
{
    Faults& faults = TheFaults();
    std::lock_guard<std::mutex> lock(faults.m_lock);
    for (size_t i = 0; i < kCallCount; ++i) {
        faults.m_bArmed[i] = false;
        faults.m_dwError[i] = 0;
    }
}
