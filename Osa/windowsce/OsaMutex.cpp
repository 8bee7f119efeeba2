/*
 * A recursive lock that raises its holder to priority 0 and gives the old priority back at the
 * last Unlock. The platform mutex guards the depth and the saved priority; the owner id is atomic
 * because it is also read without the mutex.
 */
#include "Osa/OsaMutex.h"

namespace
{

constexpr DWORD kNoOwner = 0;
constexpr int kHighestPriority = 0;

} // namespace

OsaMutex::OsaMutex()
    : m_hMutex(CreateMutexW(nullptr, FALSE, nullptr)), m_nOwnerThreadId(kNoOwner), m_nDepth(0),
      m_nSavedPriority(0)
{
}

OsaMutex::~OsaMutex()
{
    // Only the holder's own destruction releases it; another thread's lock is not ours to drop.
    while (IsHeldByCaller())
    {
        Unlock();
    }
    if (m_hMutex != nullptr)
    {
        CloseHandle(m_hMutex);
    }
}

bool OsaMutex::Lock()
{
    if (WaitForSingleObject(m_hMutex, INFINITE) != WAIT_OBJECT_0)
    {
        return false;
    }
    // Only the outermost Lock saves the priority; a nested one would save the raised value and the
    // thread would never get its own back.
    if (m_nDepth == 0)
    {
        const HANDLE hThread = GetCurrentThread();
        m_nSavedPriority = GetThreadPriority(hThread);
        SetThreadPriority(hThread, kHighestPriority);
        m_nOwnerThreadId.store(GetCurrentThreadId());
    }
    ++m_nDepth;
    return true;
}

bool OsaMutex::Unlock()
{
    if (!IsHeldByCaller())
    {
        return false;
    }
    // The platform mutex counts too, so each Lock needs its own release: depth 2 becomes 1 here
    // and the caller still holds it.
    if (--m_nDepth > 0)
    {
        ReleaseMutex(m_hMutex);
        return true;
    }
    // Copied while still held, since the next holder overwrites the field after the release.
    const int nPriority = m_nSavedPriority;
    m_nOwnerThreadId.store(kNoOwner);
    ReleaseMutex(m_hMutex);
    SetThreadPriority(GetCurrentThread(), nPriority);
    return true;
}

bool OsaMutex::IsHeldByCaller() const
{
    return m_nOwnerThreadId.load() == GetCurrentThreadId();
}

bool OsaIsMutexLocked(const OsaMutex* pMutex)
{
    return pMutex != nullptr && pMutex->IsHeldByCaller();
}
