// VdFalcHdlcDevice: what the framer's HDLC receiver and sender share: the pipe of their HDLC
// time-slot signalling, which only the host framer sets and clears.
#pragma once

#include "Osa/OsaTypes.h"

class VdDevice;
class VdPipe;

struct VdFalcHdlcDevice
{
    // The framer's HDLC receiver's or sender's part, or null for any other device.
    static VdFalcHdlcDevice* From(VdDevice* pDevice);

    VdPipe* m_pSignallingPipe = nullptr;
    DWORD m_bSignallingConnected = 0;
};
