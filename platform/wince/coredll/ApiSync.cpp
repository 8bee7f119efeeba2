// Mutexes, events, semaphores and the waits on them.
#include <windows.h>

#include "platform/wince/coredll/EventObject.h"
#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/MutexObject.h"
#include "platform/wince/coredll/NameTable.h"
#include "platform/wince/coredll/SemaphoreObject.h"
#include "platform/wince/coredll/ThreadObject.h"
#include "platform/wince/coredll/ThreadState.h"
#include "platform/wince/coredll/WaitEngine.h"

#include <new>

namespace
{
// Makes a new object (unnamed), or opens the object of that name: an existing one of the same
// kind is shared (ERROR_ALREADY_EXISTS, the creation arguments ignored); another kind of that
// name is an error.
template <class Make> HANDLE CreateOrOpen(LPCWSTR pszName, ObjectKind kind, Make make)
{
    // A null name and an empty one both mean unnamed; such an object never enters NameTable and
    // cannot be opened by name.
    std::u16string name = pszName != nullptr ? std::u16string(pszName) : std::u16string();
    if (name.empty())
    {
        // No lock is needed while making it: no other thread can reach the object before its
        // handle is inserted.
        KernelObject* pObject = make();
        if (pObject == nullptr)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);
        return HandleTable::Insert(pObject);
    }
    KernelObject* pExisting = nullptr;
    {
        // Lookup, creation and publication share one hold of the lock. If it were released between
        // them, two threads could both find the name free and publish two objects under it.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        pExisting = NameTable::FindLocked(name);
        if (pExisting != nullptr && pExisting->Kind() == kind)
        {
            // make does not run here, so a request for initial ownership of an existing mutex has
            // no effect. Unlike the path for another kind, this one does not release pExisting.
            HANDLE h = HandleTable::InsertLocked(pExisting);
            SetLastError(ERROR_ALREADY_EXISTS);
            return h;
        }
        if (pExisting == nullptr)
        {
            // Runs with the kernel lock held, whereas for an unnamed object it runs without. So
            // make must neither take that lock, which is not recursive, nor count on it.
            KernelObject* pObject = make();
            if (pObject == nullptr)
            {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            // Set before publication, because PublishLocked receives only the object and has no
            // other source for the name.
            pObject->m_name = name;
            NameTable::PublishLocked(pObject);
            SetLastError(ERROR_SUCCESS);
            return HandleTable::InsertLocked(pObject);
        }
    }
    pExisting->Release(); // outside the lock: the name belongs to an object of another kind
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// Runs a state change of one object under the kernel lock and, when it changed, wakes the
// threads that wait for that object.
template <class T, class Change> BOOL ChangeState(HANDLE h, ObjectKind kind, Change change)
{
    {
        // Finding the object and changing it under one hold means no reference has to be taken in
        // between.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        KernelObject* pObject = HandleTable::FindLocked(h);
        if (pObject != nullptr && pObject->Kind() == kind)
        {
            const BOOL bDone = change(static_cast<T*>(pObject));
            // FALSE means the object refused the change, for instance a mutex released by a thread
            // that does not own it, and then nobody is woken.
            if (bDone)
            {
                pObject->WakeWaitersLocked();
            }
            return bDone;
        }
    }
    // Reached only for an unknown handle or one of another kind. A refused change has returned
    // above without an error set, and leaves that to the caller.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Under KernelLock: the waitable objects of the handles; false (with the error) for an unknown
// or unwaitable handle and for one object twice in a wait for all.
bool FindWaitObjectsLocked(DWORD nCount, const HANDLE* lpHandles, bool bWaitAll, KernelObject** ppObjects,
                           DWORD* pdwError)
{
    // Keeps the order of the handles, so that an index found by the wait also fits the caller's
    // array. No references are added here: once the lock is released the pointers hold only if the
    // caller has added its own.
    for (DWORD i = 0; i < nCount; ++i)
    {
        ppObjects[i] = HandleTable::FindLocked(lpHandles[i]);
        if (ppObjects[i] == nullptr || !ppObjects[i]->IsWaitable())
        {
            *pdwError = ERROR_INVALID_HANDLE;
            return false;
        }
        // Compares objects and not handles, so two handles to one named event count as a
        // duplicate. In a wait for any the loop does not run, and duplicates are allowed.
        for (DWORD j = 0; j < i && bWaitAll; ++j)
        {
            if (ppObjects[j] == ppObjects[i])
            { // one object twice cannot be taken "all at once"
                *pdwError = ERROR_INVALID_PARAMETER;
                return false;
            }
        }
    }
    return true;
}
} // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName)
{
    if (FaultTable::ShouldFail(WinceTest::Call::CreateMutex))
    {
        return nullptr;
    }
    const DWORD dwThreadId = ThreadState::Current().m_dwThreadId;
    return CreateOrOpen(lpName, ObjectKind::Mutex,
                        [bInitialOwner, dwThreadId]() -> KernelObject*
                        {
                            MutexObject* pMutex = new (std::nothrow) MutexObject();
                            if (pMutex != nullptr && bInitialOwner)
                            {
                                // Taken before the mutex has a handle or a published name, so no
                                // other thread can get it first.
                                pMutex->Acquire(dwThreadId);
                            }
                            return pMutex;
                        });
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const DWORD dwThreadId = ThreadState::Current().m_dwThreadId;
    // Starts as true because the lambda does not run for a bad handle, and ChangeState's
    // ERROR_INVALID_HANDLE must then survive. It becomes false only when ReleaseLocked turns the
    // thread away.
    bool bOwner = true;
    BOOL bDone = ChangeState<MutexObject>(hMutex, ObjectKind::Mutex,
                                          [dwThreadId, &bOwner](MutexObject* pMutex)
                                          {
                                              bOwner = pMutex->ReleaseLocked(dwThreadId);
                                              return bOwner ? TRUE : FALSE;
                                          });
    if (!bOwner)
    {
        SetLastError(ERROR_NOT_OWNER);
    }
    return bDone;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName)
{
    if (FaultTable::ShouldFail(WinceTest::Call::CreateEvent))
    {
        return nullptr;
    }
    return CreateOrOpen(lpName, ObjectKind::Event,
                        [bManualReset, bInitialState]() -> KernelObject* {
                            // If the allocation fails, the null travels back to CreateOrOpen,
                            // which sets ERROR_NOT_ENOUGH_MEMORY.
                            return new (std::nothrow)
                                EventObject(bManualReset != FALSE, bInitialState != FALSE);
                        });
}

// Never creates anything. An event of that name gets a further handle, a name held by another kind
// gives ERROR_INVALID_HANDLE, and an unknown name gives ERROR_FILE_NOT_FOUND.
HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName)
{
    if (FaultTable::ShouldFail(WinceTest::Call::OpenEvent))
    {
        return nullptr;
    }
    if (lpName == nullptr || lpName[0] == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string name(lpName);
    KernelObject* pOther = nullptr;
    {
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        KernelObject* pObject = NameTable::FindLocked(name);
        if (pObject != nullptr && pObject->Kind() == ObjectKind::Event)
        {
            SetLastError(ERROR_SUCCESS);
            return HandleTable::InsertLocked(pObject);
        }
        // Carried out of the block so that Release runs after the lock is gone, as the last
        // release may delete the object.
        pOther = pObject;
    }
    if (pOther != nullptr)
    {
        pOther->Release();
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

BOOL SetEvent(HANDLE hEvent)
{
    // ChangeState sets the event and wakes its waiters under the same hold of the lock, so no
    // thread can begin a wait between the two.
    return ChangeState<EventObject>(hEvent, ObjectKind::Event,
                                    [](EventObject* pEvent)
                                    {
                                        pEvent->SetLocked(true);
                                        return TRUE;
                                    });
}

BOOL ResetEvent(HANDLE hEvent)
{
    return ChangeState<EventObject>(hEvent, ObjectKind::Event,
                                    [](EventObject* pEvent)
                                    {
                                        pEvent->SetLocked(false);
                                        return TRUE;
                                    });
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName)
{
    // Checked before the name is looked up, so bad counts fail even if a semaphore of that name
    // exists and would ignore them. An initial count of 0 with a maximum of 1 is valid.
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateOrOpen(lpName, ObjectKind::Semaphore,
                        [lInitialCount, lMaximumCount]() -> KernelObject*
                        { return new (std::nothrow) SemaphoreObject(lInitialCount, lMaximumCount); });
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount)
{
    // Starts as true for the same reason as bOwner in ReleaseMutex: only a refusal by
    // ReleaseLocked may replace the error with ERROR_INVALID_PARAMETER.
    bool bInRange = true;
    BOOL bDone =
        ChangeState<SemaphoreObject>(hSemaphore, ObjectKind::Semaphore,
                                     [&](SemaphoreObject* pSemaphore)
                                     {
                                         bInRange = pSemaphore->ReleaseLocked(lReleaseCount, lpPreviousCount);
                                         return bInRange ? TRUE : FALSE;
                                     });
    if (!bInRange)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return bDone;
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    // The upper limit also protects pObjects below, which has room for exactly
    // MAXIMUM_WAIT_OBJECTS entries.
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const DWORD dwThreadId = ThreadState::Current().m_dwThreadId;
    KernelObject* pObjects[MAXIMUM_WAIT_OBJECTS];
    DWORD dwError = ERROR_SUCCESS;
    {
        // What is there now is taken under one hold of the lock; only a wait that must block
        // holds references to its objects.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        if (FindWaitObjectsLocked(nCount, lpHandles, bWaitAll != FALSE, pObjects, &dwError))
        {
            DWORD nIndex = 0;
            // A wait that can be met at once ends here, whatever the timeout. In a wait for any, a
            // signalled third handle gives nIndex 2 and the answer WAIT_OBJECT_0 + 2.
            if (WaitEngine::TrySatisfyLocked(pObjects, nCount, bWaitAll != FALSE, dwThreadId, &nIndex))
            {
                return WAIT_OBJECT_0 + nIndex;
            }
            for (DWORD i = 0; i < nCount; ++i)
            {
                // Has to happen before the lock is released: from then on another thread may close
                // the handles, and these references keep the objects alive during the wait.
                pObjects[i]->AddRef();
            }
        }
    }
    // dwError is the only sign that a handle was rejected. No references were taken in that case,
    // so the function must return before the loop that releases them.
    if (dwError != ERROR_SUCCESS)
    {
        SetLastError(dwError);
        return WAIT_FAILED;
    }
    // Called without the lock. A timeout of 0 gets here too, since dwMilliseconds has not been
    // looked at before.
    const DWORD nResult = WaitEngine::Wait(pObjects, nCount, bWaitAll != FALSE, dwMilliseconds);
    for (DWORD i = 0; i < nCount; ++i)
    {
        pObjects[i]->Release(); // outside the lock, so that a last release may delete the object
    }
    return nResult;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    // The local parameter serves as an array of one. With a single object, waiting for any and for
    // all mean the same, so success is WAIT_OBJECT_0.
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
