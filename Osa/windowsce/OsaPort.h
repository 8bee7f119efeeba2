// Port access to the card's two I/O windows: a 16-byte window of direct control registers and
// a 32-byte paged window. Driver code names a register by its port address (the card address
// inside a window); the OS layer turns it into the window's mapped address and accesses it
// through the platform's port functions.
#pragma once

#include "Osa/OsaTypes.h"

// The six values by which a port address is translated; zero while the card is not configured.
// Written by the card configuration while no driver object exists, read by every thread.
struct OsaPortWindows
{
    DWORD IoAddr16;
    DWORD IoAddr32;
    DWORD IoGran16;
    DWORD IoGran32;
    DWORD MappedIoAddr16;
    DWORD MappedIoAddr32;
};

extern OsaPortWindows g_osaPortWindows;

constexpr DWORD OSA_IO_WINDOW16_SIZE = 16;
constexpr DWORD OSA_IO_WINDOW32_SIZE = 32;

// Before the windows are mapped reads answer 0 and writes are dropped; a port outside both
// windows is traced and treated the same way.
BYTE OsaReadPort8(DWORD nPort);
void OsaWritePort8(DWORD nPort, BYTE nValue);
WORD OsaReadPort16(DWORD nPort);
void OsaWritePort16(DWORD nPort, WORD nValue);
DWORD OsaReadPort32(DWORD nPort);
void OsaWritePort32(DWORD nPort, DWORD nValue);

// nCount bytes one after the other at the one port.
void OsaReadPortBuffer8(DWORD nPort, BYTE* pBuffer, DWORD nCount);
void OsaWritePortBuffer8(DWORD nPort, const BYTE* pBuffer, DWORD nCount);

// Under the OS layer's global lock: read the byte, clear nClear, set nSet, write it back.
// Answers the byte written.
BYTE OsaModifyPort8(DWORD nPort, BYTE nClear, BYTE nSet);
