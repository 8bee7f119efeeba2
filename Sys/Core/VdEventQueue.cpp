/*
 * Puts a lock and a user event around a ring of event records, so that one thread can post while
 * another drains. SetSize has to give the ring storage before Put can keep anything; Put then
 * signals the event, and Get or GetRecords resets it once the ring yields no record. m_mutex
 * covers the ring, its capacity and the event, while m_userLock separately covers the user count
 * that decides whether the queue may close.
 */
#include "Sys/Core/VdEventQueue.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Osa/OsaUserEvent.h"
#include "Sys/Core/VdEventQueueRc.h"

const VdClassInfo VdEventQueue::s_ClassInfo = {"VdEventQueue", &VdEventQueue::Create, &VdDevice::s_ClassInfo,
                                               0};

VdDevice* VdEventQueue::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdEventQueue>(pParent);
}

VdEventQueue::VdEventQueue() : m_nCapacity(0), m_nUserCount(0), m_nUserEventNumber(-1), m_hUserEvent(nullptr)
{
}

VdEventQueue::~VdEventQueue()
{
    if (m_hUserEvent != nullptr)
    {
        OsaCloseUserEvent(m_hUserEvent);
    }
}

const VdClassInfo* VdEventQueue::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdEventQueue::GetApiDeviceType() const
{
    return ZOR_DEVICE_EVENT_QUEUE;
}

ZorRc VdEventQueue::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BINARY;
    *pnSize = 0;
    *pbReadOnly = 1;
    if (nId > ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS)
    {
        return VD_RC_EVENT_QUEUE_ATTR_TYPE_UNKNOWN_ID;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdEventQueue::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_EVENT_QUEUE_ATTR_GET_SMALL;
    }
    DWORD nValue = 0;
    {
        OsaLockGuard guard(&m_mutex);
        switch (nId)
        {
        case ZOR_ATTR_EVENT_QUEUE_USER_EVENT:
            // Without a bound event the stored -1 goes out as 0xFFFFFFFF, because the attribute is
            // an unsigned 32-bit value.
            nValue = static_cast<DWORD>(m_nUserEventNumber);
            break;
        case ZOR_ATTR_EVENT_QUEUE_SIZE:
            nValue = m_nCapacity;
            break;
        case ZOR_ATTR_EVENT_QUEUE_CURRENT_USAGE:
            nValue = m_ring.GetCount();
            break;
        case ZOR_ATTR_EVENT_QUEUE_MAX_USAGE:
            // This query changes state: the mark drops to the present count, so the next query
            // covers only the time since this one. The lost count below likewise restarts at 0.
            nValue = m_ring.ReadHighWaterCount();
            break;
        case ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS:
            nValue = m_ring.ReadLostCount();
            break;
        default:
            return VD_RC_EVENT_QUEUE_ATTR_GET_UNKNOWN_ID;
        }
    }
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

ZorRc VdEventQueue::SwReset()
{
    OsaLockGuard guard(&m_mutex);
    // Resizing to the same capacity is what empties the ring and zeroes its counters; the user
    // event stays bound.
    return m_ring.Resize(m_nCapacity);
}

ZorRc VdEventQueue::DbgDump(LONG nCmd)
{
    OsaLockGuard guard(&m_mutex);
    // Reading the lost count and the high-water mark restarts them, so a dump takes these figures
    // away from a later attribute query.
    DWORD nLost = m_ring.ReadLostCount();
    DWORD nCount = m_ring.GetCount();
    DWORD nHighWater = m_ring.ReadHighWaterCount();
    OSA_TRACE("VdEventQueue[%d]::DbgDump (nCmd=%d)\n", (int)GetInstance(), (int)nCmd);
    OSA_TRACE("coLostElements=%u, nCurrentUsage=%u, nMaxUsage=%u\n", (unsigned)nLost, (unsigned)nCount,
              (unsigned)nHighWater);
    OSA_TRACE("nSizeElements=%u, nSizeBytes=%u\n", (unsigned)m_ring.GetCapacity(),
              (unsigned)m_ring.GetCapacityBytes());
    (void)nLost;
    (void)nCount;
    (void)nHighWater;
    return ZOR_S_OK;
}

ZorRc VdEventQueue::OnClose()
{
    (void)VdDevice::OnClose();
    // The object is gone after this line, so neither this method nor its caller may touch a member
    // or the pointer again.
    delete this;
    return ZOR_S_OK;
}

ZorRc VdEventQueue::SetSize(DWORD nRecords)
{
    OsaLockGuard guard(&m_mutex);
    // Stored before the allocation is tried, so the wanted capacity survives a failure and a later
    // SwReset tries for it again.
    m_nCapacity = nRecords;
    return m_ring.Resize(nRecords);
}

void VdEventQueue::SetUserEvent(HANDLE hUserEvent, LONG nUserEventNumber)
{
    OsaLockGuard guard(&m_mutex);
    // Binding the same handle again must not close it, or the queue would keep a dead handle. A
    // null handle unbinds and closes the old one.
    if (m_hUserEvent != nullptr && m_hUserEvent != hUserEvent)
    {
        OsaCloseUserEvent(m_hUserEvent);
    }
    m_hUserEvent = hUserEvent;
    m_nUserEventNumber = nUserEventNumber;
}

ZorRc VdEventQueue::Put(const EventRecord& record)
{
    OsaLockGuard guard(&m_mutex);
    ZorRc rc = m_ring.Put(record);
    // The event is set whatever the ring answered, so a full ring still wakes its reader.
    if (m_hUserEvent != nullptr)
    {
        (void)OsaSignalUserEvent(m_hUserEvent);
    }
    return rc;
}

ZorRc VdEventQueue::Get(EventRecord* pRecord)
{
    OsaLockGuard guard(&m_mutex);
    ZorRc rc = m_ring.Get(pRecord);
    // The event stays set while records may remain. Finding the ring empty and resetting the event
    // happen under one hold of the lock; otherwise a record posted in between would have its
    // signal wiped out and could lie unnoticed.
    if (rc != ZOR_S_OK && m_hUserEvent != nullptr)
    {
        (void)OsaResetUserEvent(m_hUserEvent);
    }
    return rc;
}

ZorRc VdEventQueue::GetRecords(BYTE* pArray, DWORD nMaxRecords, DWORD* pnTaken)
{
    OsaLockGuard guard(&m_mutex);
    ZorRc rc = ZOR_S_OK;
    DWORD nTaken = 0;
    EventRecord record;
    // The limit is tested first, so no record is taken out that has no room in pArray. With 5
    // records queued and a limit of 3, the first call takes 3, answers ZOR_S_OK and leaves the
    // event set; the second takes 2, then meets the empty ring, answers ZOR_S_FALSE and resets the
    // event.
    while (nTaken < nMaxRecords && (rc = m_ring.Get(&record)) == ZOR_S_OK)
    {
        memcpy(pArray + static_cast<size_t>(nTaken) * ZOR_EVENT_RECORD_CB, &record, sizeof(record));
        ++nTaken;
    }
    if (rc != ZOR_S_OK && m_hUserEvent != nullptr)
    {
        (void)OsaResetUserEvent(m_hUserEvent);
    }
    *pnTaken = nTaken;
    return rc;
}

ZorRc VdEventQueue::AttachDevice(VdDevice* /*pDevice*/)
{
    std::lock_guard<std::mutex> guard(m_userLock);
    ++m_nUserCount;
    ForbidClose();
    return ZOR_S_OK;
}

ZorRc VdEventQueue::DetachDevice(VdDevice* /*pDevice*/)
{
    std::lock_guard<std::mutex> guard(m_userLock);
    // Only the step from 1 to 0 permits closing, and a detach at 0 changes nothing, so the
    // unsigned count cannot wrap.
    if (m_nUserCount > 0 && --m_nUserCount == 0)
    {
        AllowClose();
    }
    return ZOR_S_OK;
}

DWORD VdEventQueue::GetUserCount()
{
    std::lock_guard<std::mutex> guard(m_userLock);
    return m_nUserCount;
}
