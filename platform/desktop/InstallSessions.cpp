/*
 * Holds each session's properties in a map of its own, found by the session handle. Open must come
 * first, since reading or setting a property fails for an unknown handle. One mutex guards the
 * sessions and the handle counter.
 */
#include "platform/desktop/InstallSessions.h"

#include <map>
#include <mutex>

namespace
{
struct Sessions
{
    std::mutex m_lock;
    std::map<MSIHANDLE, std::map<std::string, std::string>> m_properties;
    MSIHANDLE m_nNextHandle = 1;
};

Sessions& TheSessions()
{
    static Sessions s_sessions;
    return s_sessions;
}
} // namespace

MSIHANDLE InstallSessions::Open()
{
    std::lock_guard<std::mutex> lock(TheSessions().m_lock);
    MSIHANDLE hInstall = TheSessions().m_nNextHandle++;
    // The lookup by itself creates the empty property map that makes the handle known.
    TheSessions().m_properties[hInstall];
    return hInstall;
}

bool InstallSessions::SetProperty(MSIHANDLE hInstall, const char* pszName, const std::string& value)
{
    std::lock_guard<std::mutex> lock(TheSessions().m_lock);
    auto it = TheSessions().m_properties.find(hInstall);
    if (it == TheSessions().m_properties.end())
    {
        return false;
    }
    // Adds the property or replaces its value; pszName must not be null.
    it->second[pszName] = value;
    return true;
}

bool InstallSessions::GetProperty(MSIHANDLE hInstall, const char* pszName, std::string* pValue)
{
    std::lock_guard<std::mutex> lock(TheSessions().m_lock);
    auto session = TheSessions().m_properties.find(hInstall);
    if (session == TheSessions().m_properties.end())
    {
        return false;
    }
    auto property = session->second.find(pszName);
    *pValue = property != session->second.end() ? property->second : std::string();
    return true;
}

void InstallSessions::Reset()
{
    std::lock_guard<std::mutex> lock(TheSessions().m_lock);
    // The counter is kept, so handles from before the reset do not name new sessions.
    TheSessions().m_properties.clear();
}
