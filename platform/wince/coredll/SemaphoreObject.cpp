/*
 * Keeps a count between waiters that lower it and releases that raise it.
 */
#include "platform/wince/coredll/SemaphoreObject.h"

SemaphoreObject::SemaphoreObject(LONG nInitial, LONG nMaximum)
    : KernelObject(ObjectKind::Semaphore), m_nCount(nInitial), m_nMaximum(nMaximum)
{
}

bool SemaphoreObject::IsSignalledFor(DWORD) const
{
    return m_nCount > 0;
}

// Does not check the count: IsSignalledFor must have answered true under the same lock.
void SemaphoreObject::Acquire(DWORD)
{
    --m_nCount;
}

bool SemaphoreObject::ReleaseLocked(LONG nCount, LONG* pnPrevious)
{
    // Subtracting avoids overflow in the sum; with maximum 5 and count 3, releasing 3 fails
    // because 3 > 2.
    if (nCount <= 0 || nCount > m_nMaximum - m_nCount)
    {
        return false;
    }
    if (pnPrevious != nullptr)
    {
        *pnPrevious = m_nCount;
    }
    m_nCount += nCount;
    return true;
}
