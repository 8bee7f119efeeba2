/*
 * Maps each armed call to an error that the desktop functions ask for before they do their work.
 * One mutex guards the map, and an armed call keeps failing until the table is cleared.
 */
#include "platform/desktop/DesktopFaultTable.h"

#include <map>
#include <mutex>

namespace
{
struct Faults
{
    std::mutex m_lock;
    std::map<DesktopTest::Call, DWORD> m_armed; // the error of each armed call
};

Faults& TheFaults()
{
    static Faults s_faults;
    return s_faults;
}
} // namespace

bool DesktopFaultTable::ShouldFail(DesktopTest::Call call, DWORD* pdwError)
{
    std::lock_guard<std::mutex> lock(TheFaults().m_lock);
    auto it = TheFaults().m_armed.find(call);
    if (it == TheFaults().m_armed.end())
    {
        return false;
    }
    *pdwError = it->second;
    return true;
}

void DesktopFaultTable::Arm(DesktopTest::Call call, DWORD dwError)
{
    std::lock_guard<std::mutex> lock(TheFaults().m_lock);
    // Arming the same call again replaces its error.
    TheFaults().m_armed[call] = dwError;
}

void DesktopFaultTable::Clear()
{
    std::lock_guard<std::mutex> lock(TheFaults().m_lock);
    TheFaults().m_armed.clear();
}
