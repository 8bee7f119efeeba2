// Holds the driver-wide mutex around host-port accesses of a signal processor, unless the
// calling thread holds it already (the board's deferred routine, a longer sequence of the same
// processor). A sequence that waits for the processor lets go of it and takes it again.
// Without a driver-wide mutex (no root device installed) it holds nothing.
#pragma once

#include "OsaMutex.h"

class VdDspHostPortLock
{
public:
    VdDspHostPortLock();
    ~VdDspHostPortLock();

    VdDspHostPortLock(const VdDspHostPortLock&) = delete;
    VdDspHostPortLock& operator=(const VdDspHostPortLock&) = delete;

    // Gives the mutex back if this holder took it; Retake takes it again.
    void Release();
    void Retake();

    // The driver-wide mutex, or null while none is installed.
    static OsaMutex* DriverMutex();

private:
    OsaMutex* m_pMutex;   // the driver-wide mutex when this holder is to manage it
    bool m_bHeld;         // this holder has it locked
};
