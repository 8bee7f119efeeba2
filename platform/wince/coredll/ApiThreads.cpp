// Threads and their CE priorities. The priority is a per-thread value the system reads back
// (its execution level); it does not change the host's scheduling.
#include <windows.h>

#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/ThreadObject.h"
#include "platform/wince/coredll/ThreadState.h"

#include <new>

namespace
{
constexpr DWORD kProcessId = 0x00000042;

// The state behind a thread handle (the pseudo handle is the caller), kept alive by pRef.
ThreadState* StateOf(HANDLE hThread, ObjectRef* pRef)
{
    // The pseudo handle means whichever thread makes the call. *pRef is left as it was, since no
    // table entry is involved.
    if (hThread == WINCE_PSEUDO_CURRENT_THREAD)
    {
        return &ThreadState::Current();
    }
    *pRef = HandleTable::Resolve(hThread, ObjectKind::Thread);
    if (!*pRef)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The pointer lies inside the thread object, so the caller must hold *pRef for as long as it
    // uses the state.
    return &pRef->As<ThreadObject>()->m_state;
}

// Takes a priority already on the 256-level scale and does not check its range; both callers do
// that first.
BOOL SetPriority256(HANDLE hThread, int nPriority256)
{
    ObjectRef ref;
    ThreadState* pState = StateOf(hThread, &ref);
    if (pState == nullptr)
    {
        return FALSE;
    }
    pState->m_nPriority256 = nPriority256;
    return TRUE;
}
} // namespace

// Security attributes and stack size are ignored, and CREATE_SUSPENDED is the one flag looked at.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (FaultTable::ShouldFail(WinceTest::Call::CreateThread))
    {
        return nullptr;
    }
    if (lpStartAddress == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // With std::nothrow, lack of memory gives a null pointer that can be reported as a last error
    // instead of an exception.
    ThreadObject* pThread = new (std::nothrow)
        ThreadObject(lpStartAddress, lpParameter, (dwCreationFlags & CREATE_SUSPENDED) != 0);
    if (pThread == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is copied before the thread can run, so the object need not be touched after a
    // successful Start.
    DWORD dwThreadId = pThread->m_state.m_dwThreadId;
    HANDLE hThread = HandleTable::Insert(pThread);
    if (!pThread->Start())
    {
        // The handle is closed before the error is set, so that CloseHandle cannot replace the
        // reported code.
        CloseHandle(hThread);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpThreadId != nullptr)
    {
        *lpThreadId = dwThreadId;
    }
    return hThread;
}

DWORD ResumeThread(HANDLE hThread)
{
    // Unlike StateOf, this has no special case for the pseudo handle of the calling thread.
    ObjectRef ref = HandleTable::Resolve(hThread, ObjectKind::Thread);
    if (!ref)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFF;
    }
    return ref.As<ThreadObject>()->Resume();
}

HANDLE GetCurrentThread(void)
{
    // The value is a constant, not a handle to one particular thread: handed to another thread, it
    // means that other thread there.
    return WINCE_PSEUDO_CURRENT_THREAD;
}

DWORD GetCurrentThreadId(void)
{
    return ThreadState::Current().m_dwThreadId;
}

HANDLE GetCurrentProcess(void)
{
    return WINCE_PSEUDO_CURRENT_PROCESS;
}

DWORD GetCurrentProcessId(void)
{
    return kProcessId;
}

int CeGetThreadPriority(HANDLE hThread)
{
    ObjectRef ref;
    ThreadState* pState = StateOf(hThread, &ref);
    // The priority is read with load because another thread may be setting it at the same time.
    return pState != nullptr ? pState->m_nPriority256.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL CeSetThreadPriority(HANDLE hThread, int nPriority)
{
    if (nPriority < 0 || nPriority >= CE_THREAD_PRIO_256_LEVELS)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetPriority256(hThread, nPriority);
}

int GetThreadPriority(HANDLE hThread)
{
    int nPriority256 = CeGetThreadPriority(hThread);
    // The error value must be caught before the mapping below, which would turn it into an
    // ordinary-looking priority.
    if (nPriority256 == THREAD_PRIORITY_ERROR_RETURN)
    {
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    // Above the 0-7 band (a real-time priority) reads as the highest of the band.
    return nPriority256 >= CE_THREAD_PRIO_256_BASE ? nPriority256 - CE_THREAD_PRIO_256_BASE
                                                   : THREAD_PRIORITY_TIME_CRITICAL;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    // Smaller numbers are more urgent, so THREAD_PRIORITY_TIME_CRITICAL is the lower bound. A bad
    // priority is reported before the handle is looked up.
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Priority 3 is stored as CE_THREAD_PRIO_256_BASE + 3, and GetThreadPriority takes the base
    // off again to return 3.
    return SetPriority256(hThread, CE_THREAD_PRIO_256_BASE + nPriority);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    if (lpExitCode == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The calling thread is running by definition, so its answer needs no lookup.
    if (hThread == WINCE_PSEUDO_CURRENT_THREAD)
    {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    ObjectRef ref = HandleTable::Resolve(hThread, ObjectKind::Thread);
    if (!ref)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lpExitCode = ref.As<ThreadObject>()->ExitCode();
    return TRUE;
}
