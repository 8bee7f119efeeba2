// Scoped holder of an OsaMutex; it may release and retake the lock inside one operation.
#pragma once

#include "Osa/OsaMutex.h"

class OsaLockGuard
{
public:
    explicit OsaLockGuard(OsaMutex* pMutex, bool bLockNow = true);
    ~OsaLockGuard();

    OsaLockGuard(const OsaLockGuard&) = delete;
    OsaLockGuard& operator=(const OsaLockGuard&) = delete;

    void Lock();   // locks unless this guard holds the lock already
    void Unlock(); // unlocks if this guard holds the lock
    bool IsLocked() const { return m_bLocked; }

private:
    OsaMutex* m_pMutex;
    bool m_bLocked;
};
