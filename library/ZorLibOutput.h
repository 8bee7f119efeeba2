// Stores an output argument; a caller that passes no place for it gets nothing written.
#pragma once

#include <stddef.h>
#include <string.h>

template <class T, class V> inline void ZorLibStore(T* pOut, V value)
{
    if (pOut != nullptr)
        *pOut = static_cast<T>(value);
}

// The same for a block of bytes, copied byte by byte: the caller's place need not be aligned.
inline void ZorLibStoreBytes(void* pOut, const void* pBytes, size_t cbBytes)
{
    if (pOut != nullptr)
        memcpy(pOut, pBytes, cbBytes);
}
