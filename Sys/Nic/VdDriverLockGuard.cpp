/*
 * Locks the driver-wide mutex on construction unless it is held already, and notes in m_pTaken
 * whether the destructor has to unlock it, so that nested guards release it once.
 */
#include "VdDriverLockGuard.h"

#include "VdDeviceRegistry.h"

OsaMutex* VdDriverLockGuard::DriverMutex()
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    return pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
}

VdDriverLockGuard::VdDriverLockGuard() : m_pTaken(nullptr)
{
    OsaMutex* pMutex = DriverMutex();
    if (pMutex != nullptr && !OsaIsMutexLocked(pMutex) && pMutex->Lock())
    {
        m_pTaken = pMutex;
    }
}

VdDriverLockGuard::~VdDriverLockGuard()
{
    if (m_pTaken != nullptr)
    {
        (void)m_pTaken->Unlock();
    }
}
