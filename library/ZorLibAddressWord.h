// A caller's buffer address as requests carry it: a 32-bit field (the device is ILP32).
#pragma once

#include <stdint.h>

static_assert(sizeof(void*) == sizeof(uint32_t), "request records carry addresses in 32 bits");

inline uint32_t ZorLibAddressWord(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
