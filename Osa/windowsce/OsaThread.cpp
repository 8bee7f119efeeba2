/*
 * Puts the thread, mutex, interlocked and wait primitives on Win32 calls; operations that report a
 * status answer 0 for success and a negative number for failure. The execution level is not
 * stored: it is derived from the calling thread's current priority.
 */
#include "Osa/OsaThread.h"

namespace
{

constexpr int kPriorityLocked = 0;
constexpr int kPriorityRaised = 1;

} // namespace

DWORD OsaGetExecutionLevel()
{
    switch (GetThreadPriority(GetCurrentThread()))
    {
    case kPriorityLocked:
        return OSA_LEVEL_LOCKED;
    case kPriorityRaised:
        return OSA_LEVEL_RAISED;
    default:
        return OSA_LEVEL_PASSIVE;
    }
}

LONG OsaInterlockedIncrement(LONG volatile* pnValue)
{
    return InterlockedIncrement(pnValue);
}

LONG OsaInterlockedDecrement(LONG volatile* pnValue)
{
    return InterlockedDecrement(pnValue);
}

LONG OsaCreateThread(OsaThreadRoutine pRoutine, void* pArgument, DWORD nCreationFlags, HANDLE* phThread)
{
    DWORD nThreadId = 0;
    const HANDLE hThread = CreateThread(nullptr, 0, pRoutine, pArgument, nCreationFlags, &nThreadId);
    // The handle is stored even when it is null, so a caller that asked for it finds null after a
    // failure.
    if (phThread != nullptr)
    {
        *phThread = hThread;
    }
    return hThread != nullptr ? 0 : -1;
}

HANDLE OsaCreateMutexHandle()
{
    return CreateMutexW(nullptr, FALSE, nullptr);
}

LONG OsaReleaseMutexHandle(HANDLE hMutex)
{
    // A thread that does not own the mutex cannot release it and gets -2.
    return ReleaseMutex(hMutex) ? 0 : -2;
}

LONG OsaWaitForHandle(HANDLE hObject, LONG nTimeoutUs)
{
    // -1 waits without end; other times are cut down to whole milliseconds, so 2500 waits 2 ms and
    // 999 only polls.
    const DWORD nWaitMs = (nTimeoutUs == -1) ? INFINITE : static_cast<DWORD>(nTimeoutUs) / 1000;
    return WaitForSingleObject(hObject, nWaitMs) == WAIT_OBJECT_0 ? 0 : -1;
}

LONG OsaCloseHandle(HANDLE hObject)
{
    CloseHandle(hObject);
    return 0;
}

LONG OsaGetThreadState(HANDLE hThread, DWORD* pnState)
{
    DWORD nExitCode = 0;
    if (hThread == nullptr || !GetExitCodeThread(hThread, &nExitCode))
    {
        *pnState = OSA_THREAD_STATE_UNKNOWN;
        return -1;
    }
    *pnState = (nExitCode == STILL_ACTIVE) ? OSA_THREAD_STATE_RUNNING : OSA_THREAD_STATE_ENDED;
    return 0;
}
