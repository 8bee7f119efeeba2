// Base of every kernel object behind a handle. Reference counted: each handle holds one
// reference and so does every call that is using the object, so closing a handle while another
// thread waits on it or calls into it leaves the object alive until the last user lets go.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/wince/coredll/KernelWaiter.h"

enum class ObjectKind
{
    Event,
    Mutex,
    Semaphore,
    Thread,
    File,
    Device,
    Key
};

class KernelObject
{
public:
    explicit KernelObject(ObjectKind kind);
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    void AddRef();
    // The last release removes the object's name and deletes it. Never call with KernelLock held.
    void Release();

    // Waiting, all under KernelLock.
    virtual bool IsWaitable() const { return false; }
    virtual bool IsSignalledFor(DWORD dwThreadId) const;
    // Takes the signal for a satisfied waiter (auto-reset, mutex ownership, semaphore count).
    virtual void Acquire(DWORD dwThreadId);

    // The object's wait list, under KernelLock: a blocked wait links itself in for every object
    // it waits for, and a change of this object's state wakes exactly those waiters.
    void AddWaiterLocked(KernelWaitLink* pLink);
    void RemoveWaiterLocked(KernelWaitLink* pLink);
    void WakeWaitersLocked();

    DWORD m_nWaiters;      // under KernelLock: the links in the wait list
    std::u16string m_name; // set once at creation of a named object, before it is published

private:
    KernelWaitLink* m_pFirstWaiter; // under KernelLock
    ObjectKind m_kind;
    std::atomic<LONG> m_nRefs;
};
