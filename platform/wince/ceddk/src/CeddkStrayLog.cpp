/*
 * Holds one list of port addresses for the whole process, guarded by a mutex; accesses that fail
 * add to it, and the test controls copy or clear it.
 */
#include "platform/wince/ceddk/src/CeddkStrayLog.h"

#include <ceddk_test.h>

namespace Ceddk
{

CeddkStrayLog& CeddkStrayLog::Instance()
{
    static CeddkStrayLog s_log;
    return s_log;
}

void CeddkStrayLog::Record(DWORD nAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addresses.push_back(nAddress);
}

std::vector<DWORD> CeddkStrayLog::Entries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so later records do not reach the caller's list.
    return m_addresses;
}

void CeddkStrayLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addresses.clear();
}

} // namespace Ceddk

namespace CeddkTest
{

std::vector<DWORD> StrayAccesses()
{
    return Ceddk::CeddkStrayLog::Instance().Entries();
}

void ClearStrayAccesses()
{
    Ceddk::CeddkStrayLog::Instance().Clear();
}

} // namespace CeddkTest
