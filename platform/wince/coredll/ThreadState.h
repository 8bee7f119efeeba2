// What the kernel keeps per thread: last error, CE priority, permission word and thread id.
// Threads made by CreateThread share theirs with their thread object, so that another thread
// can read and set the priority through the handle; other threads get one of their own.
#pragma once

#include <windows.h>

#include <atomic>

class ThreadState
{
public:
    ThreadState();

    // The calling thread's state.
    static ThreadState& Current();
    // Makes pState the calling thread's state (the start of a CreateThread thread).
    static void Attach(ThreadState* pState);
    static DWORD NextThreadId();

    DWORD m_dwLastError;
    std::atomic<int> m_nPriority256;
    DWORD m_dwPermissions;
    DWORD m_dwThreadId;
    std::atomic<DWORD> m_nWakeUps; // returns from blocking in a wait, for tests
};

// New threads run at THREAD_PRIORITY_NORMAL.
constexpr int kDefaultPriority256 = CE_THREAD_PRIO_256_BASE + THREAD_PRIORITY_NORMAL;
// The permission bit of this (the only) process.
constexpr DWORD kOwnProcessPermission = 0x00000001;
