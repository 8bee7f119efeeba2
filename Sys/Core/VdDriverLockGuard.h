// Holds the driver-wide mutex for a scope unless the calling thread holds it already (the
// deferred routine, a longer host-port sequence, a poll request), so that a board's interrupt
// service and the interrupt-synchronised part of enable and disable never run at the same time,
// and so that the host-port accesses of a signal processor do not interleave. A sequence that
// waits (for a processor) lets go of it and takes it again.
// Without a root device (a board under test on its own) it holds nothing.
#pragma once

#include "Osa/OsaMutex.h"

class VdDriverLockGuard
{
public:
    VdDriverLockGuard();
    ~VdDriverLockGuard();

    VdDriverLockGuard(const VdDriverLockGuard&) = delete;
    VdDriverLockGuard& operator=(const VdDriverLockGuard&) = delete;

    // Gives the mutex back if this guard took it; Retake takes it again.
    void Release();
    void Retake();

    // The driver-wide mutex, or null while no root device is installed.
    static OsaMutex* DriverMutex();

private:
    OsaMutex* m_pMutex; // the driver-wide mutex when this guard is to manage it
    bool m_bHeld;       // this guard has it locked
};
