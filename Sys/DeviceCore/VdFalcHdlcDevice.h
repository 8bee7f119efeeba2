// VdFalcHdlcDevice: what the framer's HDLC receiver and sender share: the pipe of their HDLC
// time-slot signalling, which only the host framer sets and clears, and the CCR1 choices both
// init requests make.
#pragma once

#include "Osa/OsaTypes.h"

class VdDevice;
class VdFalc;
class VdPipe;

struct VdFalcHdlcDevice
{
    // The framer's HDLC receiver's or sender's part, or null for any other device.
    static VdFalcHdlcDevice* From(VdDevice* pDevice);
    // The two CCR1 bits that both init requests choose: the time fill and the flags between
    // frames.
    static constexpr BYTE CCR1_TIME_FILL = 0x80;
    static constexpr BYTE CCR1_FLAGS = 0x08;
    // Choice 1 sets the framer's CCR1 bit, 2 clears it; false (nothing written) for any other.
    static bool ChooseCcr1Bit(VdFalc* pFalc, DWORD nChoice, BYTE nBit);

    VdPipe* m_pSignallingPipe = nullptr;
    DWORD m_bSignallingConnected = 0;
};
