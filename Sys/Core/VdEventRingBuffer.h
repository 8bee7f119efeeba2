// A ring of 32-byte event records: a full ring keeps its older records and refuses the newer,
// counting them as lost. Used by a device for its own events and by the event queue.
// No locking: the owner guards the ring.
#pragma once

#include <ZorEventRecord.h>
#include <ZorResult.h>
#include "Osa/OsaTypes.h"

class VdEventRingBuffer
{
public:
    VdEventRingBuffer();
    virtual ~VdEventRingBuffer();

    VdEventRingBuffer(const VdEventRingBuffer&) = delete;
    VdEventRingBuffer& operator=(const VdEventRingBuffer&) = delete;

    // Drops every record and gives the ring room for nCapacity records (none for 0); all counters
    // restart at 0. Without memory the ring has no storage and answers out of memory.
    ZorRc Resize(DWORD nCapacity);

    // 0; VD_RC_RING_PUT_FULL when full; VD_RC_RING_PUT_NO_STORAGE without storage.
    ZorRc Put(const EventRecord& record);

    // 0 and the oldest record; ZOR_S_FALSE when empty; VD_RC_RING_GET_NO_STORAGE without storage.
    ZorRc Get(EventRecord* pRecord);

    DWORD GetCapacity() const { return m_nCapacity; }
    DWORD GetCapacityBytes() const { return m_nCapacity * ZOR_EVENT_RECORD_CB; }
    DWORD GetCount() const { return m_nCount; }
    bool HasStorage() const { return m_pRecords != nullptr; }

    // Records refused since the last reading; the reading resets the count.
    DWORD ReadLostCount();

    // Largest count since the last reading; the reading sets it to the present count.
    DWORD ReadHighWaterCount();

private:
    void FreeStorage();

    EventRecord* m_pRecords; // null: no storage
    DWORD m_nCapacity;
    DWORD m_nWriteIndex;
    DWORD m_nReadIndex;
    DWORD m_nCount;
    DWORD m_nLostCount;
    DWORD m_nHighWaterCount;
};
