// The card's resources as the board's start receives them: the interrupt flag, up to two
// memory ranges and two I/O ranges. One object for the driver's life, reused by every open.
#pragma once

#include "Osa/OsaTypes.h"

constexpr DWORD OSA_RESOURCE_KIND_MEMORY = 1;
constexpr DWORD OSA_RESOURCE_KIND_IO = 2;
constexpr DWORD OSA_RESOURCE_RANGES = 2;

// A range starts at a 64-bit address kept as its low word followed by its high word.
struct OsaResourceRange
{
    DWORD nStartLow;
    DWORD nStartHigh;
    DWORD nLength;
    DWORD nKind;
};

struct OsaResourceList
{
    OsaResourceList();

    BYTE m_bInterrupt;
    DWORD m_nMemoryRanges;
    OsaResourceRange m_memoryRanges[OSA_RESOURCE_RANGES];
    DWORD m_nIoRanges;
    OsaResourceRange m_ioRanges[OSA_RESOURCE_RANGES]; // 0: the 16-byte window, 1: the 32-byte
};

// The 64-bit start address of a range.
ULONGLONG OsaGetPhysicalAddress(const OsaResourceRange* pRange);
