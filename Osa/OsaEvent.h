// A manual-reset event to wait on, not signalled at creation. Destroying it signals it first,
// so that a thread still waiting on it is released.
#pragma once

#include "Osa/OsaTypes.h"

class OsaEvent
{
public:
    OsaEvent();
    ~OsaEvent();

    OsaEvent(const OsaEvent&) = delete;
    OsaEvent& operator=(const OsaEvent&) = delete;

    bool Set();   // true when the kernel accepted the signal
    bool Reset(); // true when the kernel accepted the reset
    HANDLE GetHandle() const { return m_hEvent; }

private:
    HANDLE m_hEvent;
};

// Answers of OsaWaitForSingleEvent.
constexpr LONG OSA_WAIT_SIGNALLED = 0;
constexpr LONG OSA_WAIT_FAILED = -1;
constexpr LONG OSA_WAIT_TIMEOUT = -2;

// Time-out value meaning "no limit".
constexpr LONG OSA_WAIT_FOREVER = -1;

// Makes the event non-signalled again; true when the kernel accepted it.
bool OsaResetEvent(OsaEvent* pEvent);

// Waits up to nTimeoutMs milliseconds (OSA_WAIT_FOREVER for no limit): OSA_WAIT_SIGNALLED,
// OSA_WAIT_TIMEOUT, or OSA_WAIT_FAILED for any other outcome.
LONG OsaWaitForSingleEvent(OsaEvent* pEvent, LONG nTimeoutMs);
