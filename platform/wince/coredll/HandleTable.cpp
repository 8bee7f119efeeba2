/*
 * Hands out handle values and maps them back to kernel objects, in one shared table under
 * KernelLock. Insert puts the caller's reference into the table, Resolve adds one for the caller
 * to use, and the Remove methods pass the table's own reference out.
 */
#include "platform/wince/coredll/HandleTable.h"

#include "platform/wince/coredll/HandleSlots.h"
#include "platform/wince/coredll/KernelLock.h"

namespace
{
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kHandleStep = 4;

struct Table
{
    HandleSlots m_entries;
    uintptr_t m_nNext = kFirstHandle;
};

Table& TheTable()
{
    static Table s_table;
    return s_table;
}

uintptr_t Key(HANDLE h)
{
    return reinterpret_cast<uintptr_t>(h);
}
} // namespace

HANDLE HandleTable::Insert(KernelObject* pObject)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return InsertLocked(pObject);
}

// For callers that already hold KernelLock; the mutex is not recursive, so they cannot go through
// Insert.
HANDLE HandleTable::InsertLocked(KernelObject* pObject)
{
    Table& table = TheTable();
    uintptr_t nValue = table.m_nNext;
    table.m_nNext += kHandleStep;
    // Values run 0x1000, 0x1004 and so on, below 0x7FFFF000 and in multiples of 4, so none equals
    // the empty-slot mark 0 or the pseudo handles 0x42 and -2.
    if (table.m_nNext >= 0x7FFFF000u)
    {
        table.m_nNext = kFirstHandle; // after about 500 million handles
    }
    table.m_entries.Insert(nValue, pObject);
    return reinterpret_cast<HANDLE>(nValue);
}

KernelObject* HandleTable::FindLocked(HANDLE hObject)
{
    return TheTable().m_entries.Find(Key(hObject));
}

ObjectRef HandleTable::Resolve(HANDLE hObject)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    KernelObject* pObject = FindLocked(hObject);
    if (pObject == nullptr)
    {
        return ObjectRef();
    }
    // Has to happen before the lock is let go: until then the handle's reference keeps the object
    // alive, but right afterwards another thread may remove the handle.
    pObject->AddRef();
    return ObjectRef(pObject);
}

// The kind is looked at under the lock: an object of another kind is not taken up at all.
ObjectRef HandleTable::Resolve(HANDLE hObject, ObjectKind kind)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    KernelObject* pObject = FindLocked(hObject);
    if (pObject == nullptr || pObject->Kind() != kind)
    {
        return ObjectRef();
    }
    pObject->AddRef();
    return ObjectRef(pObject);
}

namespace
{
// Look-up, kind check and erase share one lock, so of two threads that remove the same handle only
// one gets the object. A handle whose kind does not match stays in the table.
template <class Match> ObjectRef RemoveIf(HANDLE hObject, Match match)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    KernelObject* pObject = TheTable().m_entries.Find(Key(hObject));
    if (pObject == nullptr || !match(pObject->Kind()))
    {
        return ObjectRef();
    }
    (void)TheTable().m_entries.Erase(Key(hObject));
    // No AddRef here: the table's reference moves into the result. KernelObject::Release can take
    // KernelLock itself, so the reference must not be dropped while this lock is held.
    return ObjectRef(pObject);
}
} // namespace

ObjectRef HandleTable::Remove(HANDLE hObject, ObjectKind kind)
{
    return RemoveIf(hObject, [kind](ObjectKind k) { return k == kind; });
}

ObjectRef HandleTable::RemoveAnyBut(HANDLE hObject, ObjectKind notKind)
{
    return RemoveIf(hObject, [notKind](ObjectKind k) { return k != notKind; });
}

DWORD HandleTable::Count()
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return TheTable().m_entries.Size();
}

DWORD HandleTable::Count(ObjectKind kind)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    DWORD nCount = 0;
    TheTable().m_entries.ForEach(
        [kind, &nCount](const KernelObject* pObject)
        {
            if (pObject->Kind() == kind)
            {
                ++nCount;
            }
        });
    return nCount;
}
