// A device's children grouped by device type, the types in the order in which they first
// appeared and the children of a type in registration order. An entry exists only while it has
// a child. No locking: the owning device guards the table with its children mutex.
#pragma once

#include "Osa/OsaTypes.h"
#include "Sys/Core/VdSequence.h"

class VdDevice;

struct ChildTypeEntry
{
    LONG m_nDeviceType;                 // the children's GetApiDeviceType
    VdSequence<VdDevice*> m_sqChildren; // in registration order
};

// Position of a walk over all children: entry, then child within it.
struct VdChildIterator
{
    DWORD m_nEntry;
    DWORD m_nChild;
};

class VdChildTable
{
public:
    VdChildTable() = default;
    ~VdChildTable();

    VdChildTable(const VdChildTable&) = delete;
    VdChildTable& operator=(const VdChildTable&) = delete;

    DWORD GetTypeCount() const { return m_sqEntries.Size(); }
    const ChildTypeEntry* GetEntryAt(DWORD nEntry) const { return m_sqEntries.At(nEntry); }

    // The entry of that type, or null.
    const ChildTypeEntry* FindType(LONG nDeviceType) const;

    // The first child of that type with that instance number, or null.
    VdDevice* FindChild(LONG nDeviceType, LONG nInstance) const;

    // True when the child is in the entry of that type.
    bool Contains(LONG nDeviceType, const VdDevice* pChild) const;

    // Appends the child to the entry of its type, making the entry when it is the type's first
    // child (*pbNewType tells). False without memory, nothing changed.
    bool Append(VdDevice* pChild, LONG nDeviceType, bool* pbNewType);

    // Removes the child wherever it is; *pbTypeGone and *pnDeviceType tell whether its entry went
    // and which type that was. False when the child is not in the table.
    bool Remove(const VdDevice* pChild, bool* pbTypeGone, LONG* pnDeviceType);

    // Removes and answers the last child of the last entry (the order of deletion); null when empty.
    VdDevice* TakeLast();

    // The child at the iterator, which then moves on; null at the end.
    VdDevice* Next(VdChildIterator* pIterator) const;

    // All children in table order into *psqChildren. False without memory.
    bool CopyChildren(VdSequence<VdDevice*>* psqChildren) const;

private:
    VdSequence<ChildTypeEntry*> m_sqEntries;
};
