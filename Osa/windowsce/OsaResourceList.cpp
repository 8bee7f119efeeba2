/*
 * Builds an empty resource list and joins the split start address of a range.
 */
#include "Osa/windowsce/OsaResourceList.h"

OsaResourceList::OsaResourceList()
    : m_bInterrupt(0), m_nMemoryRanges(0), m_memoryRanges(), m_nIoRanges(0), m_ioRanges()
{
    for (OsaResourceRange& range : m_ioRanges)
    {
        range.nKind = OSA_RESOURCE_KIND_IO;
    }
}

ULONGLONG OsaGetPhysicalAddress(const OsaResourceRange* pRange)
{
    // Widened before the shift: high 1 and low 0x10 give 0x100000010.
    return static_cast<ULONGLONG>(pRange->nStartLow) | (static_cast<ULONGLONG>(pRange->nStartHigh) << 32);
}
