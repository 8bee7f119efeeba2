// Buffers in the calling application's address space, made usable by the driver for the
// duration of one request: lock, copy, unlock, on the caller's own thread.
#pragma once

#include "Osa/OsaTypes.h"

// The user-memory descriptor, 16 bytes, kept by the caller from lock to unlock.
struct OsaUMD
{
    DWORD nSavedPermissions; // the thread's access permissions before the lock
    DWORD nUserAddress;      // the buffer's address in the caller's address space
    DWORD nLength;           // the buffer's length in bytes
    DWORD nDriverAddress;    // the pointer through which the driver uses the buffer
};

// The driver-usable pointer, or null for a null descriptor, address or length and for a range
// that is not the caller's memory.
void* OsaLockUserMemory(OsaUMD* pUmd, void* pUserBuffer, DWORD nLength);

// Restores the saved permissions and clears the descriptor: 0, or -5 for a null descriptor.
LONG OsaUnlockUserMemory(OsaUMD* pUmd);
