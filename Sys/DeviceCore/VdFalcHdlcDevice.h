// VdFalcHdlcDevice: what the framer's HDLC receiver and sender share: the pipe of their HDLC
// time-slot signalling, which only the host framer sets and clears.
#pragma once

#include "Sys/Core/VdLogicalDevice.h"

class VdPipe;

class VdFalcHdlcDevice : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    const VdClassInfo* GetClassInfo() const override;

    VdPipe* m_pSignallingPipe = nullptr;
    DWORD m_bSignallingConnected = 0;
};
