// A lock whose holder runs at the highest thread priority (0) until its last unlock.
// The lock is recursive: the holder may lock it again and unlocks it as often.
#pragma once

#include <atomic>

#include "Osa/OsaTypes.h"

class OsaMutex
{
public:
    OsaMutex();
    ~OsaMutex();

    OsaMutex(const OsaMutex&) = delete;
    OsaMutex& operator=(const OsaMutex&) = delete;

    // Waits without limit. The first lock of the holder saves its priority and raises it to 0.
    // Answers false only when the kernel refused the wait (the mutex is then not held).
    bool Lock();

    // The last unlock of the holder restores the saved priority. Answers false, doing nothing,
    // when the calling thread does not hold the mutex.
    bool Unlock();

    // True when the calling thread holds the mutex.
    bool IsHeldByCaller() const;

    // The kernel object, for tests that must know that a thread waits for the mutex.
    HANDLE GetHandle() const { return m_hMutex; }

private:
    HANDLE m_hMutex;
    std::atomic<DWORD> m_nOwnerThreadId; // 0 while free
    DWORD m_nDepth;                      // written only by the holder
    int m_nSavedPriority;                // the holder's priority before its first lock
};

// True when the calling thread holds the mutex.
bool OsaIsMutexLocked(const OsaMutex* pMutex);
