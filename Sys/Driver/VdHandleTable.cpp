/*
 * Hands out and resolves device handles by slot. Register scans upward from m_nLowestFree and
 * reuses a free slot before it adds one; Unregister empties the slot and moves that mark down
 * again. Lookup goes straight to the slot in the handle's low bits, then compares the whole
 * handle. Each operation takes the lock for itself alone, so its answer can be out of date once it
 * has returned.
 */
#include "Sys/Driver/VdHandleTable.h"

#include <atomic>

namespace
{
// Driver-wide: it is not reset when the root device is created anew.
std::atomic<DWORD> s_nHandleSequence{0};
} // namespace

VdHandleTable::VdHandleTable() : m_nLowestFree(0) {}

void VdHandleTable::ResetSequence()
{
    s_nHandleSequence.store(0);
}

DWORD VdHandleTable::TakeSequence()
{
    DWORD nSequence = s_nHandleSequence.load();
    // A failed exchange reloads nSequence, so two callers never take the same step of the counter.
    // After 4094 comes 0; 0xFFF never occurs, so no handle equals VD_NO_HANDLE_VALUE.
    while (!s_nHandleSequence.compare_exchange_weak(nSequence, (nSequence + 1) % VD_HANDLE_SEQUENCE_MODULUS))
    {
    }
    return nSequence;
}

ZorRc VdHandleTable::Register(void* pObject, DWORD nKind, DWORD* phHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DWORD nSize = m_sqEntries.Size();
    DWORD nSlot = m_nLowestFree;
    while (nSlot < nSize && m_sqEntries.At(nSlot).m_pObject != nullptr)
    {
        ++nSlot;
    }
    if (nSlot == nSize)
    {
        if (nSize >= VD_HANDLE_TABLE_MAX_SLOTS || !m_sqEntries.PushBack(Entry{nullptr, 0}))
        {
            // The scan found no free slot, so the mark moves to the end and the next try need not
            // scan again.
            m_nLowestFree = nSize;
            return ZOR_E_OUT_OF_RESOURCES;
        }
    }
    // Kind 3, sequence 5 and slot 2 give 0x30050002. A full table has returned before this and
    // uses up no sequence value.
    DWORD hHandle = VdMakeHandle(nKind, TakeSequence(), nSlot);
    m_sqEntries.At(nSlot) = Entry{pObject, hHandle};
    m_nLowestFree = nSlot + 1;
    *phHandle = hHandle;
    return ZOR_S_OK;
}

bool VdHandleTable::Unregister(void* pObject, DWORD hHandle, DWORD* phFound)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DWORD nSlot = VdHandleSlot(hHandle);
    *phFound = VD_NO_HANDLE_VALUE;
    if (nSlot >= m_sqEntries.Size())
    {
        return false;
    }
    Entry& entry = m_sqEntries.At(nSlot);
    if (entry.m_pObject != pObject || entry.m_hHandle != hHandle)
    {
        *phFound = entry.m_pObject != nullptr ? entry.m_hHandle : VD_NO_HANDLE_VALUE;
        return false;
    }
    entry = Entry{nullptr, 0};
    if (nSlot < m_nLowestFree)
    {
        m_nLowestFree = nSlot;
    }
    return true;
}

bool VdHandleTable::IsSlotInTable(DWORD hHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return VdHandleSlot(hHandle) < m_sqEntries.Size();
}

void* VdHandleTable::Lookup(DWORD hHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DWORD nSlot = VdHandleSlot(hHandle);
    if (nSlot >= m_sqEntries.Size())
    {
        return nullptr;
    }
    const Entry& entry = m_sqEntries.At(nSlot);
    // Once slot 2 is given out again as 0x30060002, the old 0x30050002 no longer matches and
    // yields null.
    return entry.m_pObject != nullptr && entry.m_hHandle == hHandle ? entry.m_pObject : nullptr;
}

void* VdHandleTable::GetEntry(DWORD nSlot, DWORD* phHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (nSlot >= m_sqEntries.Size() || m_sqEntries.At(nSlot).m_pObject == nullptr)
    {
        *phHandle = VD_NO_HANDLE_VALUE;
        return nullptr;
    }
    *phHandle = m_sqEntries.At(nSlot).m_hHandle;
    return m_sqEntries.At(nSlot).m_pObject;
}

DWORD VdHandleTable::GetSlotCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sqEntries.Size();
}
