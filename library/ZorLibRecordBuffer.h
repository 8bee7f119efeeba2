// A request or reply record whose size is known only at the call: in a fixed buffer inside the
// object when it fits (every common attribute value does), on the heap beyond it. Zero-filled,
// so that bytes nobody writes read as zeros.
#pragma once

#include <stdint.h>
#include <string.h>

class ZorLibRecordBuffer
{
public:
    // Records of up to this many bytes need no heap.
    static constexpr uint32_t INLINE_CB = 512;

    // Inline: the fixed buffer's path is the one of every common request, and costs no call.
    explicit ZorLibRecordBuffer(uint32_t cbRecord)
        : m_pBytes(cbRecord <= INLINE_CB ? m_aInline : AllocateOnHeap(cbRecord))
    {
        if (m_pBytes != nullptr)
            memset(m_pBytes, 0, cbRecord);
    }
    ~ZorLibRecordBuffer()
    {
        if (m_pBytes != m_aInline)
            FreeOnHeap(m_pBytes);
    }
    ZorLibRecordBuffer(const ZorLibRecordBuffer&) = delete;
    ZorLibRecordBuffer& operator=(const ZorLibRecordBuffer&) = delete;

    // The record's bytes; null when the heap could not give them.
    uint8_t* Bytes() const { return m_pBytes; }

private:
    static uint8_t* AllocateOnHeap(uint32_t cbRecord);
    static void FreeOnHeap(uint8_t* pBytes);

    alignas(8) uint8_t m_aInline[INLINE_CB];
    uint8_t* m_pBytes;
};
