#include "KernelObject.h"

#include "KernelLock.h"
#include "NameTable.h"

KernelObject::KernelObject(ObjectKind kind) : m_nWaiters(0), m_kind(kind), m_nRefs(1)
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
        if (bLast && !m_name.empty()) {
            NameTable::Forget(this);
        }
    }
    if (bLast) {
        delete this;
    }
}

bool KernelObject::IsSignalledFor(DWORD) const
{
    return false;
}

void KernelObject::Acquire(DWORD)
{
}
