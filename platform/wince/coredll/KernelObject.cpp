#include "platform/wince/coredll/KernelObject.h"

#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/NameTable.h"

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
    if (m_name.empty()) {
        bLast = m_nRefs.fetch_sub(1) == 1;
    } else {
        // A named object can be found and taken up again through the name table; drop the last
        // reference and the name together so that no lookup sees a dying object.
        std::lock_guard<std::mutex> lock(KernelLock::Mutex());
        bLast = m_nRefs.fetch_sub(1) == 1;
        if (bLast) {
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
