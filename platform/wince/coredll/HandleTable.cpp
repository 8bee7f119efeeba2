#include "platform/wince/coredll/HandleTable.h"

#include "platform/wince/coredll/KernelLock.h"

#include <unordered_map>

namespace
{
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kHandleStep = 4;

struct Table
{
    std::unordered_map<uintptr_t, KernelObject*> m_entries;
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

HANDLE HandleTable::InsertLocked(KernelObject* pObject)
{
    Table& table = TheTable();
    uintptr_t nValue = table.m_nNext;
    table.m_nNext += kHandleStep;
    if (table.m_nNext >= 0x7FFFF000u) {
        table.m_nNext = kFirstHandle; // after about 500 million handles
    }
    table.m_entries[nValue] = pObject;
    return reinterpret_cast<HANDLE>(nValue);
}

ObjectRef HandleTable::Resolve(HANDLE hObject)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    auto it = TheTable().m_entries.find(Key(hObject));
    if (it == TheTable().m_entries.end()) {
        return ObjectRef();
    }
    it->second->AddRef();
    return ObjectRef(it->second);
}

ObjectRef HandleTable::Resolve(HANDLE hObject, ObjectKind kind)
{
    ObjectRef ref = Resolve(hObject);
    if (ref && ref.Get()->Kind() != kind) {
        ref.Reset();
    }
    return ref;
}

namespace
{
template <class Match> ObjectRef RemoveIf(HANDLE hObject, Match match)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    auto it = TheTable().m_entries.find(Key(hObject));
    if (it == TheTable().m_entries.end() || !match(it->second->Kind())) {
        return ObjectRef();
    }
    KernelObject* pObject = it->second;
    TheTable().m_entries.erase(it);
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
    return static_cast<DWORD>(TheTable().m_entries.size());
}

DWORD HandleTable::Count(ObjectKind kind)
{
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    DWORD nCount = 0;
    for (const auto& entry : TheTable().m_entries) {
        if (entry.second->Kind() == kind) {
            ++nCount;
        }
    }
    return nCount;
}
