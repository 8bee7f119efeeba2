// Counts the process's heap use from inside the benchmark: every allocation and release passes
// through the counter (the C allocation functions are wrapped in this program; under
// AddressSanitizer its allocator hooks are used instead).
#pragma once

#include <stddef.h>
#include <stdint.h>

class BenchHeapCounter
{
public:
    // Allocations made by the calling thread since it started.
    static uint64_t ThreadAllocations();
    // Bytes allocated and not yet released, by all threads.
    static int64_t LiveBytes();
    // False when this build cannot count (the figures then read 0).
    static bool IsCounting();
};
