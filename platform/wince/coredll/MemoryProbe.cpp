#include "platform/wince/coredll/MemoryProbe.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr size_t kPagesPerProbe = 256;

bool RangeOf(const void* p, size_t nBytes, uintptr_t* pnStart, uintptr_t* pnEnd)
{
    uintptr_t nStart = reinterpret_cast<uintptr_t>(p);
    if (p == nullptr || nBytes == 0 || nStart + nBytes < nStart) {
        return false; // null, empty or wrapping past the end of the address space
    }
    *pnStart = nStart;
    *pnEnd = nStart + nBytes;
    return true;
}
} // namespace

bool MemoryProbe::IsMapped(const void* p, size_t nBytes)
{
    uintptr_t nStart = 0;
    uintptr_t nEnd = 0;
    if (!RangeOf(p, nBytes, &nStart, &nEnd)) {
        return false;
    }
    const uintptr_t nPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t nPageStart = nStart & ~(nPage - 1);
    unsigned char residency[kPagesPerProbe];
    // mincore fails with ENOMEM when any page of the range is not mapped.
    while (nPageStart < nEnd) {
        uintptr_t nChunk = nEnd - nPageStart;
        if (nChunk > kPagesPerProbe * nPage) {
            nChunk = kPagesPerProbe * nPage;
        }
        if (mincore(reinterpret_cast<void*>(nPageStart), nChunk, residency) != 0) {
            return false;
        }
        nPageStart += nChunk; // never past nEnd, so never around the top of the address space
    }
    return true;
}

bool MemoryProbe::IsWritable(const void* p, size_t nBytes)
{
    uintptr_t nStart = 0;
    uintptr_t nEnd = 0;
    if (!RangeOf(p, nBytes, &nStart, &nEnd) || !IsMapped(p, nBytes)) {
        return false;
    }
    FILE* pMaps = fopen("/proc/self/maps", "r");
    if (pMaps == nullptr) {
        return true; // mapped is all that can be told
    }
    // The mappings come in address order; walk them while they cover the range contiguously.
    uintptr_t nCovered = nStart;
    char line[4096]; // longer than any maps line, so a path never splits into a second "line"
    while (nCovered < nEnd && fgets(line, sizeof(line), pMaps) != nullptr) {
        unsigned long long nFrom = 0;
        unsigned long long nTo = 0;
        char perms[5] = {};
        if (sscanf(line, "%llx-%llx %4s", &nFrom, &nTo, perms) != 3) {
            continue;
        }
        if (nTo <= nCovered) {
            continue;
        }
        if (nFrom > nCovered || perms[1] != 'w') {
            break;
        }
        nCovered = nTo >= nEnd ? nEnd : static_cast<uintptr_t>(nTo);
    }
    fclose(pMaps);
    return nCovered >= nEnd;
}
