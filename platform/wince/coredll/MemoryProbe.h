// Whether a range of addresses is memory of this process: every page mapped (and writable,
// when asked), so that a bad caller pointer is refused rather than followed.
#pragma once

#include <stddef.h>

class MemoryProbe
{
public:
    static bool IsMapped(const void* p, size_t nBytes);
    static bool IsWritable(const void* p, size_t nBytes);
};
