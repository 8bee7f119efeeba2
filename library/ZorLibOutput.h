// Stores an output argument; a caller that passes no place for it gets nothing written.
#pragma once

template <class T, class V>
inline void ZorLibStore(T* pOut, V value)
{
    if (pOut != nullptr)
        *pOut = static_cast<T>(value);
}
