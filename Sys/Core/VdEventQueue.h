// VdEventQueue (device type -1): a ring of event records that the devices opened with it post
// into and the application drains. Each post sets the bound user event, which wakes the
// application's event thread. While devices are attached the queue cannot be closed; closing it
// deletes it.
#pragma once

#include <mutex>

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdEventRingBuffer.h"

class VdEventQueue : public VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdEventQueue();
    ~VdEventQueue() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SwReset() override;
    ZorRc DbgDump(LONG nCmd) override;
    ZorRc OnClose() override;

    // Stores the capacity and gives the ring room for it (emptied).
    ZorRc SetSize(DWORD nRecords);

    // Binds a user event opened with OsaCreateUserEvent; the queue closes the handle when it goes.
    void SetUserEvent(HANDLE hUserEvent, LONG nUserEventNumber);

    // Puts the record into the ring, then sets the user event (also when the ring was full).
    ZorRc Put(const EventRecord& record);

    // The oldest record; ZOR_S_FALSE when empty.
    ZorRc Get(EventRecord* pRecord);

    // Up to nMaxRecords of the oldest records, 32 bytes each into pArray (any alignment), under
    // one hold of the lock, as a row of Get calls that stops at the limit or at the first that
    // finds none: *pnTaken records, and ZOR_S_OK at the limit or else that call's answer.
    ZorRc GetRecords(BYTE* pArray, DWORD nMaxRecords, DWORD* pnTaken);

    // A device posting into the queue: counted as a user; the queue cannot close while used.
    ZorRc AttachDevice(VdDevice* pDevice);
    ZorRc DetachDevice(VdDevice* pDevice);

    DWORD GetUserCount();

private:
    VdEventRingBuffer m_ring;
    DWORD m_nCapacity;
    DWORD m_nUserCount;
    LONG m_nUserEventNumber; // -1 when none
    HANDLE m_hUserEvent;     // null when none
    OsaMutex m_mutex;        // the ring and the user event
    std::mutex m_userLock;   // the user count and the close permission
};
