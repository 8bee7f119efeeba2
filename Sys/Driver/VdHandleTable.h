// The device-handle table of the root device: entry i holds the object whose handle has slot i.
// A handle packs the object's kind (bits 31-28), the value of the driver-wide sequence counter
// when it was given (bits 27-16, counted modulo 4095) and the slot (bits 15-0), so that a handle
// names nothing once its slot has been given to another object. The table never shrinks and holds
// at most 65536 entries.
//
// A plain lock of its own guards every operation; it is never held while an object is closed,
// and it is the last lock in the driver's order.
#pragma once

#include <mutex>

#include <ZorResult.h>
#include "Osa/OsaTypes.h"
#include "Sys/Core/VdSequence.h"

// Handle kinds.
enum DeviceHandleKind : DWORD
{
    VD_HANDLE_KIND_HW_DEVICE = 1,
    VD_HANDLE_KIND_LOGICAL_DEVICE = 2,
    VD_HANDLE_KIND_EVENT_QUEUE = 3,
    VD_HANDLE_KIND_PIPE = 4,
    VD_HANDLE_KIND_LAST_WELL_FORMED = 6, // 5 and 6 are never given out but accepted back
};

constexpr DWORD VD_HANDLE_KIND_SHIFT = 28;
constexpr DWORD VD_HANDLE_KIND_MASK = 0xFu;
constexpr DWORD VD_HANDLE_SEQUENCE_SHIFT = 16;
constexpr DWORD VD_HANDLE_SEQUENCE_MASK = 0xFFFu;
constexpr DWORD VD_HANDLE_SLOT_MASK = 0xFFFFu;
constexpr DWORD VD_HANDLE_SEQUENCE_MODULUS = 4095;
constexpr DWORD VD_HANDLE_TABLE_MAX_SLOTS = 65536;
constexpr DWORD VD_NO_HANDLE_VALUE = 0xFFFFFFFFu; // an object without a handle

constexpr DWORD VdMakeHandle(DWORD nKind, DWORD nSequence, DWORD nSlot)
{
    return (nKind << VD_HANDLE_KIND_SHIFT) |
           ((nSequence & VD_HANDLE_SEQUENCE_MASK) << VD_HANDLE_SEQUENCE_SHIFT) |
           (nSlot & VD_HANDLE_SLOT_MASK);
}
constexpr DWORD VdHandleKind(DWORD hHandle)
{
    return (hHandle >> VD_HANDLE_KIND_SHIFT) & VD_HANDLE_KIND_MASK;
}
constexpr DWORD VdHandleSequence(DWORD hHandle)
{
    return (hHandle >> VD_HANDLE_SEQUENCE_SHIFT) & VD_HANDLE_SEQUENCE_MASK;
}
constexpr DWORD VdHandleSlot(DWORD hHandle)
{
    return hHandle & VD_HANDLE_SLOT_MASK;
}

class VdHandleTable
{
public:
    VdHandleTable();
    ~VdHandleTable() = default;

    VdHandleTable(const VdHandleTable&) = delete;
    VdHandleTable& operator=(const VdHandleTable&) = delete;

    // Puts the object into the lowest free slot (or a new one) and gives it the next sequence:
    // 0 with the handle, or reason 8 when the table is full (nothing changes).
    ZorRc Register(void* pObject, DWORD nKind, DWORD* phHandle);
    // Frees the handle's slot when it holds this object under this handle: true; false (nothing
    // changes) when the slot holds another object, another handle or nothing.
    bool Unregister(void* pObject, DWORD hHandle, DWORD* phFound);
    // True when the handle's slot lies inside the table.
    bool IsSlotInTable(DWORD hHandle);
    // The object of the handle, or null (stale, free or beyond the table).
    void* Lookup(DWORD hHandle);
    // The entry at a slot and its handle (null for a free slot or one beyond the table), for
    // walks that read each slot when they reach it.
    void* GetEntry(DWORD nSlot, DWORD* phHandle);
    DWORD GetSlotCount();

    // The driver's load: the driver-wide sequence counter starts again at 0.
    static void ResetSequence();

private:
    struct Entry
    {
        void* m_pObject;
        DWORD m_hHandle;
    };

    static DWORD TakeSequence();

    std::mutex m_lock;
    VdSequence<Entry> m_sqEntries;
    DWORD m_nLowestFree; // no slot below it is free
};
