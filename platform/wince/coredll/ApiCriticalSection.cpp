// Critical sections: a recursive host mutex kept in the caller's CRITICAL_SECTION.
#include <windows.h>

#include <pthread.h>

// Places a recursive pthread mutex directly in the storage bytes of the caller's CRITICAL_SECTION,
// so the build stops here if it would not fit. InitializeCriticalSection has to come before any
// other call on a section and DeleteCriticalSection last. A successful enter records the thread
// and the depth once the mutex is held, and LeaveCriticalSection undoes that before it unlocks, so
// the mutex also guards those two fields.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::storage),
              "critical section storage too small");

namespace
{
pthread_mutex_t* MutexOf(LPCRITICAL_SECTION pSection)
{
    return reinterpret_cast<pthread_mutex_t*>(pSection->storage.opaque);
}

void NoteEntered(LPCRITICAL_SECTION pSection)
{
    pSection->OwnerThread = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GetCurrentThreadId()));
    ++pSection->LockCount;
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // Zeroing comes first: after pthread_mutex_init it would wipe the live mutex.
    memset(lpCriticalSection, 0, sizeof(*lpCriticalSection));
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(MutexOf(lpCriticalSection), &attr);
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    pthread_mutex_destroy(MutexOf(lpCriticalSection));
    memset(lpCriticalSection, 0, sizeof(*lpCriticalSection));
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    pthread_mutex_lock(MutexOf(lpCriticalSection));
    NoteEntered(lpCriticalSection);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (pthread_mutex_trylock(MutexOf(lpCriticalSection)) != 0)
    {
        return FALSE;
    }
    NoteEntered(lpCriticalSection);
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // After two nested enters LockCount is 2: the first leave makes it 1 and keeps the owner, the
    // second reaches 0 and clears it. This precedes the unlock because another thread may write
    // its own id right after it.
    if (lpCriticalSection->LockCount > 0 && --lpCriticalSection->LockCount == 0)
    {
        lpCriticalSection->OwnerThread = nullptr;
    }
    pthread_mutex_unlock(MutexOf(lpCriticalSection));
}
