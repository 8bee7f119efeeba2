/*
 * Tracks owner and depth of a recursive mutex: Acquire counts up, ReleaseLocked counts down and
 * clears the owner at zero.
 */
#include "platform/wince/coredll/MutexObject.h"

MutexObject::MutexObject() : KernelObject(ObjectKind::Mutex), m_dwOwner(0), m_nDepth(0) {}

bool MutexObject::IsSignalledFor(DWORD dwThreadId) const
{
    return m_dwOwner == 0 || m_dwOwner == dwThreadId;
}

// Expects IsSignalledFor to have been true: the owner is overwritten unchecked.
void MutexObject::Acquire(DWORD dwThreadId)
{
    m_dwOwner = dwThreadId;
    ++m_nDepth;
}

bool MutexObject::ReleaseLocked(DWORD dwThreadId)
{
    if (m_dwOwner != dwThreadId || m_nDepth == 0)
    {
        return false;
    }
    if (--m_nDepth == 0)
    {
        m_dwOwner = 0;
    }
    return true;
}
