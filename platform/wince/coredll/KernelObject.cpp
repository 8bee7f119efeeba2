#include "platform/wince/coredll/KernelObject.h"

#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/NameTable.h"

KernelObject::KernelObject(ObjectKind kind) : m_nWaiters(0), m_pFirstWaiter(nullptr), m_kind(kind), m_nRefs(1)
{
}

KernelObject::~KernelObject() = default;

void KernelObject::AddRef()
{
    m_nRefs.fetch_add(1);
}

void KernelObject::Release()
{
    bool bLast = false;
    {
        // Under the kernel lock, as every other use of the object is: what one thread did with it
        // is seen to come before the delete by the last one, also by race checkers that do not
        // follow atomic counts. A named object can be found and taken up again through the name
        // table; its last reference and its name go together so that no lookup sees it dying.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        bLast = m_nRefs.fetch_sub(1) == 1;
        if (bLast && !m_name.empty())
        {
            NameTable::Forget(this);
        }
    }
    if (bLast)
    {
        delete this;
    }
}

bool KernelObject::IsSignalledFor(DWORD) const
{
    return false;
}

void KernelObject::Acquire(DWORD) {}

void KernelObject::AddWaiterLocked(KernelWaitLink* pLink)
{
    pLink->m_pPrev = nullptr;
    pLink->m_pNext = m_pFirstWaiter;
    if (m_pFirstWaiter != nullptr)
    {
        m_pFirstWaiter->m_pPrev = pLink;
    }
    m_pFirstWaiter = pLink;
    ++m_nWaiters;
}

void KernelObject::RemoveWaiterLocked(KernelWaitLink* pLink)
{
    if (pLink->m_pPrev != nullptr)
    {
        pLink->m_pPrev->m_pNext = pLink->m_pNext;
    }
    else
    {
        m_pFirstWaiter = pLink->m_pNext;
    }
    if (pLink->m_pNext != nullptr)
    {
        pLink->m_pNext->m_pPrev = pLink->m_pPrev;
    }
    pLink->m_pPrev = nullptr;
    pLink->m_pNext = nullptr;
    --m_nWaiters;
}

void KernelObject::WakeWaitersLocked()
{
    for (KernelWaitLink* pLink = m_pFirstWaiter; pLink != nullptr; pLink = pLink->m_pNext)
    {
        pLink->m_pWaiter->m_wake.notify_one();
    }
}
