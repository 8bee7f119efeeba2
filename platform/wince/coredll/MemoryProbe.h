// Whether a range of addresses is memory of this process: every page readable (and writable,
// when asked), so that a bad caller pointer is refused rather than followed. Like the device's
// own checks, the probe touches one byte of every page; a page that faults is caught and makes
// the answer false. Nothing is read from the process's memory map, and no system call is made
// for a range that is good.
#pragma once

#include <stddef.h>

class MemoryProbe
{
public:
    static bool IsReadable(const void* p, size_t nBytes);
    // A write touch stores back the byte it finds in one atomic step, so the memory keeps its
    // contents even while another thread writes it.
    static bool IsWritable(const void* p, size_t nBytes);
};
