/*
 * Logs each call before looking for an armed fault, so failing calls appear in the log too; a
 * fault uses up its skips first, then its failures.
 */
#include "platform/wince/pcmcia/src/CsCallRecorder.h"

namespace CardServices
{

bool CsCallRecorder::Record(const char* pszName, DWORD* pStatus)
{
    m_calls.emplace_back(pszName);
    auto it = m_faults.find(pszName);
    if (it == m_faults.end())
    {
        return false;
    }
    Fault& fault = it->second;
    if (fault.nSkip > 0)
    {
        --fault.nSkip;
        return false;
    }
    if (fault.nTimes == 0)
    {
        return false;
    }
    if (fault.nTimes != kForever)
    {
        --fault.nTimes;
    }
    *pStatus = fault.nStatus;
    return true;
}

// Arming a name again replaces its earlier fault, counters included.
void CsCallRecorder::ArmFault(const std::string& name, DWORD nStatus, unsigned nSkip, unsigned nTimes)
{
    m_faults[name] = Fault{nStatus, nSkip, nTimes};
}

} // namespace CardServices
