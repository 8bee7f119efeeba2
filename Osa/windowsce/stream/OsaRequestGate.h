// Counts the I/O-control requests in flight so that a close can wait for them: a request is
// let in only while the driver is open, and the close, after clearing the open flag, waits
// until every request that got in has left. No request then reaches a dying root device.
// A request in and out costs two atomic counts; only a waiting close takes the lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "Osa/OsaTypes.h"

class OsaRequestGate
{
public:
    // True, with the request counted, while the open flag is set; false otherwise.
    bool Enter();
    void Leave();
    // Called after the open flag was cleared: returns once no request is in flight.
    void WaitUntilIdle();

    LONG InFlight();

private:
    std::atomic<LONG> m_nInFlight{0};
    std::atomic<bool> m_bCloseWaiting{false};
    std::mutex m_lock; // the waiting close and the last request out
    std::condition_variable m_idle;
};

extern OsaRequestGate g_osaRequestGate;
