#include "library/ZorLibRecordBuffer.h"

#include <new>
#include <string.h>

ZorLibRecordBuffer::ZorLibRecordBuffer(uint32_t cbRecord)
    : m_pBytes(cbRecord <= INLINE_CB ? m_aInline : new (std::nothrow) uint8_t[cbRecord])
{
    if (m_pBytes != nullptr)
        memset(m_pBytes, 0, cbRecord);
}

ZorLibRecordBuffer::~ZorLibRecordBuffer()
{
    if (m_pBytes != m_aInline)
        delete[] m_pBytes;
}
