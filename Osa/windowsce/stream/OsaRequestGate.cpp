#include "Osa/windowsce/stream/OsaRequestGate.h"

#include "Osa/windowsce/OsaShellState.h"

OsaRequestGate g_osaRequestGate;

bool OsaRequestGate::Enter()
{
    // The flag is read under the gate's lock: a close that cleared it before this point sees
    // no new request, and one that clears it afterwards finds this request counted.
    std::lock_guard<std::mutex> guard(m_lock);
    if (!g_bOsaDriverOpen)
    {
        return false;
    }
    ++m_nInFlight;
    return true;
}

void OsaRequestGate::Leave()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_nInFlight == 0)
    {
        m_idle.notify_all();
    }
}

void OsaRequestGate::WaitUntilIdle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_idle.wait(guard, [this] { return m_nInFlight == 0; });
}

LONG OsaRequestGate::InFlight()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nInFlight;
}
