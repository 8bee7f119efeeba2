/*
 * Maps names to objects without owning them: the table holds no reference, and an entry lasts
 * until Forget.
 */
#include "platform/wince/coredll/NameTable.h"

#include <unordered_map>

namespace
{
std::unordered_map<std::u16string, KernelObject*>& Names()
{
    static std::unordered_map<std::u16string, KernelObject*> s_names;
    return s_names;
}
} // namespace

KernelObject* NameTable::FindLocked(const std::u16string& name)
{
    auto it = Names().find(name);
    if (it == Names().end())
    {
        return nullptr;
    }
    it->second->AddRef();
    return it->second;
}

void NameTable::PublishLocked(KernelObject* pObject)
{
    Names()[pObject->m_name] = pObject;
}

void NameTable::Forget(KernelObject* pObject)
{
    auto it = Names().find(pObject->m_name);
    // Another object may have been published under the same name since; its entry must stay.
    if (it != Names().end() && it->second == pObject)
    {
        Names().erase(it);
    }
}
