#include "Osa/windowsce/stream/OsaRequestGate.h"

#include "Osa/windowsce/OsaShellState.h"

#include "Osa/windowsce/OsaThreadCheck.h"

// The thread check is told that a request's way out comes before the close that finds the count
// at zero.
OsaRequestGate g_osaRequestGate;

bool OsaRequestGate::Enter()
{
    // Counted before the flag is read, both in one total order with the close's clearing of
    // the flag and its reading of the count: a close that cleared the flag before this read is
    // seen here, and one that clears it afterwards finds this request counted.
    m_nInFlight.fetch_add(1);
    if (!g_bOsaDriverOpen)
    {
        Leave();
        return false;
    }
    return true;
}

void OsaRequestGate::Leave()
{
    // The close announces its wait before it reads the count: the last request out either sees
    // the announcement and wakes it under the lock, or the close sees the count at zero.
    OSA_THREAD_CHECK_NOTE(ANNOTATE_HAPPENS_BEFORE(&m_nInFlight));
    if (m_nInFlight.fetch_sub(1) == 1 && m_bCloseWaiting)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_idle.notify_all();
    }
}

void OsaRequestGate::WaitUntilIdle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_bCloseWaiting = true;
    m_idle.wait(guard, [this] { return m_nInFlight == 0; });
    OSA_THREAD_CHECK_NOTE(ANNOTATE_HAPPENS_AFTER(&m_nInFlight));
    m_bCloseWaiting = false;
}

LONG OsaRequestGate::InFlight()
{
    return m_nInFlight;
}
