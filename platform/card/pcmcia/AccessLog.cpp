/*
 * Appends port accesses to a list while enabled; disabling keeps what was recorded, and Clear
 * empties the list without changing the switch.
 */
#include "platform/card/pcmcia/AccessLog.h"

namespace ZorCard
{

void AccessLog::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
}

bool AccessLog::IsEnabled() const
{
    return m_bEnabled;
}

void AccessLog::Clear()
{
    m_aEntries.clear();
}

void AccessLog::Record(const PortAccess& access)
{
    if (m_bEnabled)
    {
        m_aEntries.push_back(access);
    }
}

const std::vector<PortAccess>& AccessLog::Entries() const
{
    return m_aEntries;
}

} // namespace ZorCard
