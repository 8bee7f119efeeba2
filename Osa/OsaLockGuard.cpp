/*
 * One flag records whether the mutex granted this guard the lock; repeated calls then change
 * nothing, and the destructor unlocks only what was obtained.
 */
#include "Osa/OsaLockGuard.h"

OsaLockGuard::OsaLockGuard(OsaMutex* pMutex, bool bLockNow) : m_pMutex(pMutex), m_bLocked(false)
{
    if (bLockNow)
    {
        Lock();
    }
}

OsaLockGuard::~OsaLockGuard()
{
    Unlock();
}

void OsaLockGuard::Lock()
{
    if (!m_bLocked && m_pMutex != nullptr)
    {
        m_bLocked = m_pMutex->Lock();
    }
}

void OsaLockGuard::Unlock()
{
    if (m_bLocked)
    {
        m_pMutex->Unlock();
        m_bLocked = false;
    }
}
