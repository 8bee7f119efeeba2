#include "platform/wince/coredll/HandleSlots.h"

KernelObject* HandleSlots::Find(uintptr_t nHandle) const
{
    if (m_slots.empty() || nHandle == kEmpty)
    {
        return nullptr;
    }
    for (uint32_t i = Home(nHandle);; i = (i + 1) & Mask())
    {
        const Slot& slot = m_slots[i];
        if (slot.m_nHandle == nHandle)
        {
            return slot.m_pObject;
        }
        if (slot.m_nHandle == kEmpty)
        {
            return nullptr;
        }
    }
}

void HandleSlots::Insert(uintptr_t nHandle, KernelObject* pObject)
{
    // At most half full, so that every probe run ends soon at an empty slot.
    if ((m_nUsed + 1) * 2 > m_slots.size())
    {
        Grow();
    }
    uint32_t i = Home(nHandle);
    while (m_slots[i].m_nHandle != kEmpty)
    {
        if (m_slots[i].m_nHandle == nHandle)
        {
            m_slots[i].m_pObject = pObject; // a value given out again after the values wrapped
            return;
        }
        i = (i + 1) & Mask();
    }
    m_slots[i].m_nHandle = nHandle;
    m_slots[i].m_pObject = pObject;
    ++m_nUsed;
}

KernelObject* HandleSlots::Erase(uintptr_t nHandle)
{
    if (m_slots.empty() || nHandle == kEmpty)
    {
        return nullptr;
    }
    uint32_t nHole = Home(nHandle);
    while (m_slots[nHole].m_nHandle != nHandle)
    {
        if (m_slots[nHole].m_nHandle == kEmpty)
        {
            return nullptr;
        }
        nHole = (nHole + 1) & Mask();
    }
    KernelObject* pObject = m_slots[nHole].m_pObject;
    // Entries after the hole that could not sit at their home slot move back into it, so that
    // no probe run is cut short by the hole.
    for (uint32_t j = (nHole + 1) & Mask(); m_slots[j].m_nHandle != kEmpty; j = (j + 1) & Mask())
    {
        const uint32_t nHome = Home(m_slots[j].m_nHandle);
        const bool bHomeInRun = nHole <= j ? (nHole < nHome && nHome <= j) : (nHole < nHome || nHome <= j);
        if (!bHomeInRun)
        {
            m_slots[nHole] = m_slots[j];
            nHole = j;
        }
    }
    m_slots[nHole] = Slot();
    --m_nUsed;
    return pObject;
}

void HandleSlots::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? kFirstCapacity : old.size() * 2);
    m_nUsed = 0;
    for (const Slot& slot : old)
    {
        if (slot.m_nHandle != kEmpty)
        {
            Insert(slot.m_nHandle, slot.m_pObject);
        }
    }
}
