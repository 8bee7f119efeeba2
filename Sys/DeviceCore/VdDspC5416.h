// VdDspC5416: the C5416 processor of the Plus Pro card. It gives the processor its memory map and carries the
// reply and event data buffers sized for it.
#pragma once

#include "Sys/DeviceCore/VdDspC5400x.h"

class VdDspC5416 : public VdDspC5400x
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);
    // Where the class's programs keep their event ring and command mailbox.
    static const VdDspMemoryMap s_MemoryMap;

    VdDspC5416();
    ~VdDspC5416() override;
    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnOpen() override;

private:
    VdDspBuffers<0x0DF0> m_buffers;
};
