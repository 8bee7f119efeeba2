// The handle table's storage: handle value -> object, in a power-of-two array with linear
// probing. Handle values are handed out in steps of four, so consecutive handles take
// consecutive slots and a look-up is one or two probes. Not locked: the handle table holds
// KernelLock around every call.
#pragma once

#include <stdint.h>

#include <vector>

class KernelObject;

class HandleSlots
{
public:
    KernelObject* Find(uintptr_t nHandle) const;
    // A handle already in the table gets the new object.
    void Insert(uintptr_t nHandle, KernelObject* pObject);
    // The object that was removed, or null.
    KernelObject* Erase(uintptr_t nHandle);
    uint32_t Size() const { return m_nUsed; }

    template <class Visit> void ForEach(Visit visit) const
    {
        for (const Slot& slot : m_slots)
        {
            if (slot.m_nHandle != kEmpty)
            {
                visit(slot.m_pObject);
            }
        }
    }

private:
    static constexpr uintptr_t kEmpty = 0; // no handle has the value 0
    static constexpr uint32_t kFirstCapacity = 64;

    struct Slot
    {
        uintptr_t m_nHandle = kEmpty;
        KernelObject* m_pObject = nullptr;
    };

    uint32_t Home(uintptr_t nHandle) const { return static_cast<uint32_t>(nHandle >> 2) & Mask(); }
    uint32_t Mask() const { return static_cast<uint32_t>(m_slots.size()) - 1; }
    void Grow();

    std::vector<Slot> m_slots;
    uint32_t m_nUsed = 0;
};
