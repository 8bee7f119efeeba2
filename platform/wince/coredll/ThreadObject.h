// A thread made by CreateThread. Signalled when its start routine has returned; the running
// thread holds its own reference, so the object outlives an early CloseHandle.
#pragma once

#include "platform/wince/coredll/KernelObject.h"
#include "platform/wince/coredll/ThreadState.h"

#include <condition_variable>

class ThreadObject : public KernelObject
{
public:
    ThreadObject(LPTHREAD_START_ROUTINE pfnStart, LPVOID pParameter, bool bSuspended);

    bool IsWaitable() const override { return true; }
    bool IsSignalledFor(DWORD dwThreadId) const override;

    // Starts the host thread; false when it could not be made.
    bool Start();
    // Answers the previous suspend count.
    DWORD Resume();
    // STILL_ACTIVE while running.
    DWORD ExitCode() const;

    ThreadState m_state;

private:
    static void* Run(void* pThis);

    LPTHREAD_START_ROUTINE m_pfnStart;
    LPVOID m_pParameter;
    std::condition_variable m_resumed; // the start routine waits on it while suspended
    DWORD m_nSuspendCount;             // under KernelLock
    bool m_bEnded;                     // under KernelLock
    DWORD m_dwExitCode;                // under KernelLock
};
