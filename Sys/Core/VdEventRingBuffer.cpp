/*
 * Stores records in a circular array: Put writes at one index, Get reads at the other, and both
 * wrap at the capacity. The indices are equal when the ring is empty and also when it is full, so
 * a separate count tells the two apart. Resize with a capacity above 0 has to succeed before Put
 * or Get can work.
 */
#include "Sys/Core/VdEventRingBuffer.h"

#include <stdint.h>

#include "Sys/Core/VdContainerAlloc.h"
#include "Sys/Core/VdEventRingBufferRc.h"

VdEventRingBuffer::VdEventRingBuffer()
    : m_pRecords(nullptr), m_nCapacity(0), m_nWriteIndex(0), m_nReadIndex(0), m_nCount(0), m_nLostCount(0),
      m_nHighWaterCount(0)
{
}

VdEventRingBuffer::~VdEventRingBuffer()
{
    FreeStorage();
}

void VdEventRingBuffer::FreeStorage()
{
    VdContainerAlloc::Free(m_pRecords);
    m_pRecords = nullptr;
    m_nCapacity = 0;
}

ZorRc VdEventRingBuffer::Resize(DWORD nCapacity)
{
    // The old block goes first, so its records are lost even if the new allocation fails.
    FreeStorage();
    if (nCapacity > 0)
    {
        // A capacity whose byte count does not fit the address space is as unobtainable as memory.
        void* pBlock = nCapacity <= SIZE_MAX / ZOR_EVENT_RECORD_CB
                           ? VdContainerAlloc::Allocate(static_cast<size_t>(nCapacity) * ZOR_EVENT_RECORD_CB)
                           : nullptr;
        if (pBlock == nullptr)
        {
            return VD_RC_RING_RESIZE_NO_MEMORY;
        }
        m_pRecords = static_cast<EventRecord*>(pBlock);
        m_nCapacity = nCapacity;
    }
    m_nWriteIndex = 0;
    m_nReadIndex = 0;
    m_nCount = 0;
    m_nLostCount = 0;
    m_nHighWaterCount = 0;
    return ZOR_S_OK;
}

ZorRc VdEventRingBuffer::Put(const EventRecord& record)
{
    if (m_pRecords == nullptr)
    {
        return VD_RC_RING_PUT_NO_STORAGE;
    }
    if (m_nCount >= m_nCapacity)
    {
        ++m_nLostCount;
        return VD_RC_RING_PUT_FULL;
    }
    m_pRecords[m_nWriteIndex] = record;
    ++m_nCount;
    if (m_nCount > m_nHighWaterCount)
    {
        m_nHighWaterCount = m_nCount;
    }
    // With a capacity of 4, index 3 is followed by (3 + 1) % 4 = 0. The divisor cannot be 0 here,
    // as storage exists only for a capacity above 0.
    m_nWriteIndex = (m_nWriteIndex + 1) % m_nCapacity;
    return ZOR_S_OK;
}

ZorRc VdEventRingBuffer::Get(EventRecord* pRecord)
{
    if (m_pRecords == nullptr)
    {
        return VD_RC_RING_GET_NO_STORAGE;
    }
    if (m_nCount == 0)
    {
        return ZOR_S_FALSE;
    }
    *pRecord = m_pRecords[m_nReadIndex];
    --m_nCount;
    m_nReadIndex = (m_nReadIndex + 1) % m_nCapacity;
    return ZOR_S_OK;
}

DWORD VdEventRingBuffer::ReadLostCount()
{
    DWORD nLost = m_nLostCount;
    m_nLostCount = 0;
    return nLost;
}

DWORD VdEventRingBuffer::ReadHighWaterCount()
{
    DWORD nHighWater = m_nHighWaterCount;
    // Records still queued count towards the next period: with a mark of 7 and 3 records left,
    // this reading gives 7 and the next gives at least 3.
    m_nHighWaterCount = m_nCount;
    return nHighWater;
}
