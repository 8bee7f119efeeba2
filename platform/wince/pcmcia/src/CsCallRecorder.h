// Records every Card Services call by name, in order, and answers the faults that tests arm:
// a call of a name fails with a chosen status after nSkip good calls, nTimes times
// (kForever: every later call).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

namespace CardServices
{

class CsCallRecorder
{
public:
    static constexpr unsigned kForever = 0xFFFFFFFFu;

    // Records the call; true, with the status to answer, when the call is to fail.
    bool Record(const char* pszName, DWORD* pStatus);

    void ArmFault(const std::string& name, DWORD nStatus, unsigned nSkip, unsigned nTimes);
    void ClearFaults() { m_faults.clear(); }

    std::vector<std::string> Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    struct Fault
    {
        DWORD nStatus;
        unsigned nSkip;
        unsigned nTimes;
    };

    std::vector<std::string> m_calls;
    std::map<std::string, Fault> m_faults;
};

} // namespace CardServices
