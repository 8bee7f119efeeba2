/*
 * Wraps a platform event that starts unsignalled and is reset by hand: one Set releases all
 * waiters and lets later waits pass until Reset. If the event could not be created, the handle
 * stays null, Set and Reset answer false and a wait answers OSA_WAIT_FAILED.
 */
#include "Osa/OsaEvent.h"

OsaEvent::OsaEvent() : m_hEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

OsaEvent::~OsaEvent()
{
    if (m_hEvent != nullptr)
    {
        // Release any waiter before the handle goes.
        SetEvent(m_hEvent);
        CloseHandle(m_hEvent);
    }
}

bool OsaEvent::Set()
{
    return SetEvent(m_hEvent) != FALSE;
}

bool OsaEvent::Reset()
{
    return ResetEvent(m_hEvent) != FALSE;
}

bool OsaResetEvent(OsaEvent* pEvent)
{
    return pEvent->Reset();
}

LONG OsaWaitForSingleEvent(OsaEvent* pEvent, LONG nTimeoutMs)
{
    const DWORD nWaitMs = (nTimeoutMs == OSA_WAIT_FOREVER) ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    switch (WaitForSingleObject(pEvent->GetHandle(), nWaitMs))
    {
    case WAIT_OBJECT_0:
        return OSA_WAIT_SIGNALLED;
    case WAIT_TIMEOUT:
        return OSA_WAIT_TIMEOUT;
    default:
        return OSA_WAIT_FAILED;
    }
}
