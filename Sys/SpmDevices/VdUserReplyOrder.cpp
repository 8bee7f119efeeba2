/*
 * Keeps the outstanding commands as a small array in sending order, oldest at index 0. Expect
 * appends, TakeOldest removes from the front and Forget from wherever the entry stands, all under
 * m_lock.
 */
#include "Sys/SpmDevices/VdUserReplyOrder.h"

VdUserReplyOrder::VdUserReplyOrder() : m_anSerials{}, m_nCount(0) {}

bool VdUserReplyOrder::Expect(DWORD nSerial)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nCount >= MAX_OUTSTANDING)
    {
        return false;
    }
    m_anSerials[m_nCount++] = nSerial;
    return true;
}

bool VdUserReplyOrder::TakeOldest(DWORD* pnSerial)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nCount == 0)
    {
        return false;
    }
    *pnSerial = m_anSerials[0];
    RemoveAt(0);
    return true;
}

void VdUserReplyOrder::Forget(DWORD nSerial)
{
    // Removes the first match only; a second entry with the same serial would stay.
    std::lock_guard<std::mutex> guard(m_lock);
    for (DWORD i = 0; i < m_nCount; ++i)
    {
        if (m_anSerials[i] == nSerial)
        {
            RemoveAt(i);
            return;
        }
    }
}

void VdUserReplyOrder::RemoveAt(DWORD nIndex)
{
    // The caller holds m_lock and passes an index below m_nCount. With serials 5, 0, 7, removing
    // index 1 moves 7 down and leaves 5, 7.
    for (DWORD i = nIndex + 1; i < m_nCount; ++i)
    {
        m_anSerials[i - 1] = m_anSerials[i];
    }
    --m_nCount;
}

bool VdUserReplyOrder::IsOutstanding(DWORD nSerial) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (DWORD i = 0; i < m_nCount; ++i)
    {
        if (m_anSerials[i] == nSerial)
        {
            return true;
        }
    }
    return false;
}

bool VdUserReplyOrder::HasQueued() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (DWORD i = 0; i < m_nCount; ++i)
    {
        if (m_anSerials[i] != SYNCHRONOUS)
        {
            return true;
        }
    }
    return false;
}

DWORD VdUserReplyOrder::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nCount;
}
