/*
 * Runs a start routine on a detached host thread and keeps its suspend count, end flag and exit
 * code under KernelLock. Start creates the host thread even for a suspended object; Run then
 * blocks until Resume brings the count to zero, calls the routine and publishes the result to
 * waiters.
 */
#include "platform/wince/coredll/ThreadObject.h"

#include "platform/wince/coredll/KernelLock.h"

#include <pthread.h>

ThreadObject::ThreadObject(LPTHREAD_START_ROUTINE pfnStart, LPVOID pParameter, bool bSuspended)
    : KernelObject(ObjectKind::Thread), m_pfnStart(pfnStart), m_pParameter(pParameter),
      m_nSuspendCount(bSuspended ? 1 : 0), m_bEnded(false), m_dwExitCode(STILL_ACTIVE)
{
}

bool ThreadObject::IsSignalledFor(DWORD) const
{
    return m_bEnded;
}

bool ThreadObject::Start()
{
    // Taken before pthread_create, because the new thread may finish and release it before that
    // call returns.
    AddRef(); // the running thread's reference
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int nError = pthread_create(&thread, &attr, &ThreadObject::Run, this);
    pthread_attr_destroy(&attr);
    if (nError != 0)
    {
        Release();
        return false;
    }
    return true;
}

DWORD ThreadObject::Resume()
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    DWORD nPrevious = m_nSuspendCount;
    // A count of zero stays zero, so resuming a running thread changes nothing and answers 0.
    if (m_nSuspendCount > 0 && --m_nSuspendCount == 0)
    {
        m_resumed.notify_all();
    }
    return nPrevious;
}

DWORD ThreadObject::ExitCode() const
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return m_dwExitCode;
}

void* ThreadObject::Run(void* pThis)
{
    ThreadObject* pThread = static_cast<ThreadObject*>(pThis);
    ThreadState::Attach(&pThread->m_state);
    {
        // The lock is held only for this wait; the start routine must run without it.
        std::unique_lock<std::mutex> lock(KernelLock::Mutex());
        pThread->m_resumed.wait(lock, [pThread] { return pThread->m_nSuspendCount == 0; });
    }
    DWORD dwExitCode = pThread->m_pfnStart(pThread->m_pParameter);
    {
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        // Flag and exit code change under one lock, so a woken waiter finds the final code.
        pThread->m_bEnded = true;
        pThread->m_dwExitCode = dwExitCode;
        pThread->WakeWaitersLocked();
    }
    // Must come before Release, which may destroy the object that holds m_state.
    ThreadState::Attach(nullptr);
    pThread->Release();
    return nullptr;
}
