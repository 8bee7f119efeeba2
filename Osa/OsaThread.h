// Execution level, atomic counters and thin wrappers of kernel threads, mutexes and handles.
#pragma once

#include "Osa/OsaTypes.h"

// 2 when the calling thread runs at priority 0 (inside an OsaMutex), 1 at priority 1, else 0.
constexpr DWORD OSA_LEVEL_PASSIVE = 0;
constexpr DWORD OSA_LEVEL_RAISED = 1;
constexpr DWORD OSA_LEVEL_LOCKED = 2;
DWORD OsaGetExecutionLevel();

// Atomic increment and decrement of a 32-bit word; both answer the new value.
LONG OsaInterlockedIncrement(LONG volatile* pnValue);
LONG OsaInterlockedDecrement(LONG volatile* pnValue);

// Thread states answered by OsaGetThreadState.
constexpr DWORD OSA_THREAD_STATE_UNKNOWN = 0;
constexpr DWORD OSA_THREAD_STATE_ENDED = 1;
constexpr DWORD OSA_THREAD_STATE_RUNNING = 2;

typedef DWORD (*OsaThreadRoutine)(void* pArgument);

// Creates a thread; 0 and its handle, or -1.
LONG OsaCreateThread(OsaThreadRoutine pRoutine, void* pArgument, DWORD nCreationFlags, HANDLE* phThread);
// Creates an unnamed kernel mutex, not owned; null on failure.
HANDLE OsaCreateMutexHandle();
// Releases a kernel mutex: 0, or -2 when the kernel refuses.
LONG OsaReleaseMutexHandle(HANDLE hMutex);
// Waits for a handle; the time-out is in microseconds (-1 for no limit). 0 when signalled, else -1.
LONG OsaWaitForHandle(HANDLE hObject, LONG nTimeoutUs);
// Closes a handle; answers 0.
LONG OsaCloseHandle(HANDLE hObject);
// 0 and the state (running or ended) for a thread whose exit code can be read; else -1 and state 0.
LONG OsaGetThreadState(HANDLE hThread, DWORD* pnState);
