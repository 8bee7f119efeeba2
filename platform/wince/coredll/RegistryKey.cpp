/*
 * Marks a key and its whole subtree deleted, which open handles then see.
 */
#include "platform/wince/coredll/RegistryKey.h"

RegistryKey::RegistryKey(const std::u16string& name) : m_name(name), m_bDeleted(false) {}

void RegistryKey::MarkDeleted()
{
    m_bDeleted = true;
    for (auto& child : m_children)
    {
        child.second->MarkDeleted();
    }
}
