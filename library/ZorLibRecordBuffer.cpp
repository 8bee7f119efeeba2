/*
 * Provides the heap storage for records beyond the inline size; a failed allocation gives null
 * instead of an exception.
 */
#include "library/ZorLibRecordBuffer.h"

#include <new>

uint8_t* ZorLibRecordBuffer::AllocateOnHeap(uint32_t cbRecord)
{
    return new (std::nothrow) uint8_t[cbRecord];
}

void ZorLibRecordBuffer::FreeOnHeap(uint8_t* pBytes)
{
    delete[] pBytes;
}
