/*
 * Looks up the driver mutex once, at construction, and then works from two fields: a null m_pMutex
 * turns Release and Retake into no-ops, and m_bHeld says whether this guard owes an unlock, so
 * either call may be repeated.
 */
#include "Sys/Core/VdDriverLockGuard.h"

#include "Sys/Core/VdDeviceRegistry.h"

OsaMutex* VdDriverLockGuard::DriverMutex()
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    return pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
}

VdDriverLockGuard::VdDriverLockGuard() : m_pMutex(DriverMutex()), m_bHeld(false)
{
    // A thread that holds the mutex already keeps it across this scope untouched.
    if (m_pMutex != nullptr && OsaIsMutexLocked(m_pMutex))
    {
        m_pMutex = nullptr;
    }
    Retake();
}

VdDriverLockGuard::~VdDriverLockGuard()
{
    Release();
}

void VdDriverLockGuard::Release()
{
    if (m_bHeld)
    {
        (void)m_pMutex->Unlock();
        m_bHeld = false;
    }
}

void VdDriverLockGuard::Retake()
{
    if (m_pMutex != nullptr && !m_bHeld)
    {
        m_bHeld = m_pMutex->Lock();
    }
}
