// Holds the driver-wide mutex for a scope unless the calling thread holds it already (the
// deferred routine, a host-port access, a poll request), so that a board's interrupt service
// and the interrupt-synchronised part of enable and disable never run at the same time.
// Without a root device (a board under test on its own) it holds nothing.
#pragma once

#include "OsaMutex.h"

class VdDriverLockGuard
{
public:
    VdDriverLockGuard();
    ~VdDriverLockGuard();

    VdDriverLockGuard(const VdDriverLockGuard&) = delete;
    VdDriverLockGuard& operator=(const VdDriverLockGuard&) = delete;

    // The driver-wide mutex, or null while no root device is installed.
    static OsaMutex* DriverMutex();

private:
    OsaMutex* m_pTaken;   // the mutex this guard locked, null when it locked none
};
