/*
 * Keeps bytes in first-in first-out order in one heap block. Put moves the write pointer, Get and
 * GetAligned the read pointer, and both wrap after the block's last byte. The pointers are equal
 * when the ring is empty and again when it is full, so m_cbCount alone tells the two apart and
 * must change with each move.
 */
#include "Sys/DeviceCore/VdRingBuf.h"

#include <new>

#include "Osa/OsaTrace.h"

VdRingBuf::VdRingBuf(DWORD cbSize) : m_cbSize(cbSize), m_cbCount(0), m_pBuffer(nullptr)
{
    if (m_cbSize != 0)
    {
        m_pBuffer = new (std::nothrow) BYTE[m_cbSize];
        if (m_pBuffer == nullptr)
        {
            m_cbSize = 0; // without memory it is a ring that stores nothing
        }
    }
    Clear();
}

VdRingBuf::~VdRingBuf()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    Clear();
}

DWORD VdRingBuf::Put(const BYTE* pSource, DWORD cbCount)
{
    if (m_pBuffer == nullptr || pSource == nullptr)
    {
        return 0;
    }
    BYTE* pLast = m_pBuffer + m_cbSize - 1;
    DWORD i = 0;
    // A full ring takes no more and overwrites nothing; the caller learns from the count how much
    // was left over.
    for (; i < cbCount && m_cbCount < m_cbSize; ++i)
    {
        *m_pWrite = pSource[i];
        m_pWrite = m_pWrite == pLast ? m_pBuffer : m_pWrite + 1;
        ++m_cbCount;
    }
    return i;
}

DWORD VdRingBuf::Get(BYTE* pDestination, DWORD cbCount)
{
    return GetAligned(pDestination, cbCount, 1);
}

DWORD VdRingBuf::GetAligned(BYTE* pDestination, DWORD cbCount, LONG nAlignment)
{
    if (m_pBuffer == nullptr || pDestination == nullptr || nAlignment < 1)
    {
        return 0;
    }
    DWORD cbAlignment = static_cast<DWORD>(nAlignment);
    DWORD cbTake = cbCount < m_cbCount ? cbCount : m_cbCount;
    // With 10 bytes stored, 8 asked and alignment 3, 8 - 8 % 3 takes 6.
    cbTake -= cbTake % cbAlignment;
    BYTE* pLast = m_pBuffer + m_cbSize - 1;
    for (DWORD i = 0; i < cbTake; ++i)
    {
        pDestination[i] = *m_pRead;
        m_pRead = m_pRead == pLast ? m_pBuffer : m_pRead + 1;
    }
    m_cbCount -= cbTake;
    OSA_ASSERT_TEXT((cbTake % cbAlignment) == 0, "(i % alignment) == 0");
    return cbTake;
}

void VdRingBuf::Clear()
{
    m_cbCount = 0;
    m_pWrite = m_pBuffer;
    m_pRead = m_pBuffer;
}

DWORD VdRingBuf::GetCount()
{
    return m_cbCount;
}
