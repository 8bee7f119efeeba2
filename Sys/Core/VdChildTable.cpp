/*
 * Keeps the grouping of child pointers by type in heap-allocated entries, which the table owns,
 * while the children themselves belong to the device. Lookups go through FindType first and then
 * scan that one entry, whereas Remove scans all entries. Append, Remove and TakeLast together keep
 * empty entries out of the table, so the number of entries is the number of types present. Next
 * drives both outside walks and CopyChildren.
 */
#include "Sys/Core/VdChildTable.h"

#include <new>

#include "Sys/Core/VdDevice.h"

// Frees the entries only; the children are not deleted here.
VdChildTable::~VdChildTable()
{
    for (ChildTypeEntry* pEntry : m_sqEntries)
    {
        delete pEntry;
    }
}

const ChildTypeEntry* VdChildTable::FindType(LONG nDeviceType) const
{
    for (const ChildTypeEntry* pEntry : m_sqEntries)
    {
        if (pEntry->m_nDeviceType == nDeviceType)
        {
            return pEntry;
        }
    }
    return nullptr;
}

VdDevice* VdChildTable::FindChild(LONG nDeviceType, LONG nInstance) const
{
    const ChildTypeEntry* pEntry = FindType(nDeviceType);
    if (pEntry == nullptr)
    {
        return nullptr;
    }
    for (VdDevice* pChild : pEntry->m_sqChildren)
    {
        if (pChild->GetInstance() == nInstance)
        {
            return pChild;
        }
    }
    return nullptr;
}

bool VdChildTable::Contains(LONG nDeviceType, const VdDevice* pChild) const
{
    const ChildTypeEntry* pEntry = FindType(nDeviceType);
    if (pEntry == nullptr)
    {
        return false;
    }
    for (const VdDevice* pOther : pEntry->m_sqChildren)
    {
        if (pOther == pChild)
        {
            return true;
        }
    }
    return false;
}

bool VdChildTable::Append(VdDevice* pChild, LONG nDeviceType, bool* pbNewType)
{
    *pbNewType = false;
    // The cast only removes the const that FindType adds; the entries themselves are not constant.
    ChildTypeEntry* pEntry = const_cast<ChildTypeEntry*>(FindType(nDeviceType));
    if (pEntry != nullptr)
    {
        return pEntry->m_sqChildren.PushBack(pChild);
    }
    pEntry = new (std::nothrow) ChildTypeEntry{nDeviceType, {}};
    if (pEntry == nullptr)
    {
        return false;
    }
    // The child goes in first, so an entry never enters the table empty. If either step fails,
    // deleting the entry undoes both.
    if (!pEntry->m_sqChildren.PushBack(pChild) || !m_sqEntries.PushBack(pEntry))
    {
        delete pEntry;
        return false;
    }
    *pbNewType = true;
    return true;
}

// Searches by pointer through all types, so a child is found even if it now reports another type
// than when it was appended. *pnDeviceType is written only on success.
bool VdChildTable::Remove(const VdDevice* pChild, bool* pbTypeGone, LONG* pnDeviceType)
{
    *pbTypeGone = false;
    for (DWORD nEntry = 0; nEntry < m_sqEntries.Size(); ++nEntry)
    {
        ChildTypeEntry* pEntry = m_sqEntries.At(nEntry);
        VdSequence<VdDevice*>& sqChildren = pEntry->m_sqChildren;
        for (DWORD nChild = 0; nChild < sqChildren.Size(); ++nChild)
        {
            if (sqChildren.At(nChild) != pChild)
            {
                continue;
            }
            sqChildren.Erase(nChild);
            *pnDeviceType = pEntry->m_nDeviceType;
            if (sqChildren.IsEmpty())
            {
                m_sqEntries.Erase(nEntry);
                delete pEntry;
                *pbTypeGone = true;
            }
            return true;
        }
    }
    return false;
}

VdDevice* VdChildTable::TakeLast()
{
    while (!m_sqEntries.IsEmpty())
    {
        ChildTypeEntry* pEntry = m_sqEntries.Back();
        if (!pEntry->m_sqChildren.IsEmpty())
        {
            VdDevice* pChild = pEntry->m_sqChildren.Back();
            pEntry->m_sqChildren.PopBack();
            if (pEntry->m_sqChildren.IsEmpty())
            {
                m_sqEntries.PopBack();
                delete pEntry;
            }
            return pChild;
        }
        m_sqEntries.PopBack();
        delete pEntry;
    }
    return nullptr;
}

// With entries of 2 and 1 children the iterator yields {0,0}, {0,1} and {1,0}, then stops at entry
// 2 and keeps answering null.
VdDevice* VdChildTable::Next(VdChildIterator* pIterator) const
{
    while (pIterator->m_nEntry < m_sqEntries.Size())
    {
        const VdSequence<VdDevice*>& sqChildren = m_sqEntries.At(pIterator->m_nEntry)->m_sqChildren;
        if (pIterator->m_nChild < sqChildren.Size())
        {
            return sqChildren.At(pIterator->m_nChild++);
        }
        ++pIterator->m_nEntry;
        pIterator->m_nChild = 0;
    }
    return nullptr;
}

// Adds to what the sequence already holds; after a failure the children copied so far remain in
// it.
bool VdChildTable::CopyChildren(VdSequence<VdDevice*>* psqChildren) const
{
    VdChildIterator iterator = {0, 0};
    while (VdDevice* pChild = Next(&iterator))
    {
        if (!psqChildren->PushBack(pChild))
        {
            return false;
        }
    }
    return true;
}
