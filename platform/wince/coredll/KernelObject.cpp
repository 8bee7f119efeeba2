#include "platform/wince/coredll/KernelObject.h"

#if __has_include(<valgrind/drd.h>)
#include <valgrind/drd.h>
#define ZOR_HAPPENS_BEFORE(pAddress) ANNOTATE_HAPPENS_BEFORE(pAddress)
#define ZOR_HAPPENS_AFTER(pAddress) ANNOTATE_HAPPENS_AFTER(pAddress)
#else
#define ZOR_HAPPENS_BEFORE(pAddress) (void)(pAddress)
#define ZOR_HAPPENS_AFTER(pAddress) (void)(pAddress)
#endif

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
    // A reference that is not the last one goes without the lock: the object lives on, and the
    // count's release order makes this thread's use of it come before the last one's delete.
    // The thread checker does not follow atomic counts: it is told the same order.
    ZOR_HAPPENS_BEFORE(&m_nRefs);
    LONG nRefs = m_nRefs.load(std::memory_order_relaxed);
    while (nRefs > 1)
    {
        if (m_nRefs.compare_exchange_weak(nRefs, nRefs - 1, std::memory_order_release,
                                          std::memory_order_relaxed))
        {
            return;
        }
    }
    bool bLast = false;
    {
        // The last reference (or one that may be) under the kernel lock: a named object can be
        // found and taken up again through the name table; its last reference and its name go
        // together so that no lookup sees it dying.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        bLast = m_nRefs.fetch_sub(1) == 1;
        if (bLast && !m_name.empty())
        {
            NameTable::Forget(this);
        }
    }
    if (bLast)
    {
        ZOR_HAPPENS_AFTER(&m_nRefs);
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
