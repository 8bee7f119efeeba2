// One frame held by VdFsFifo: 24 bytes beside the frame's bytes in the octet ring.
#pragma once

#include "Osa/OsaTypes.h"

struct FsFifoDescriptor
{
    BYTE abTag[8];   // stored and returned unchanged; receivers put a 64-bit time stamp here
    DWORD nStatus;   // meaning belongs to the inserting receiver
    DWORD nSequence; // meaning belongs to the inserting receiver
    DWORD iOffset;   // first byte of the frame in the octet ring
    DWORD cbLength;
};

static_assert(sizeof(FsFifoDescriptor) == 24, "the descriptor ring holds 24-byte records");
