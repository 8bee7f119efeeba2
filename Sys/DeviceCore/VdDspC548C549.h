// VdDspC548C549: the C548 or C549 processor of the standard card, the Plus C549 card and the C548/C549
// modules. It gives the processor its memory map and carries the reply and event data buffers sized for it.
#pragma once

#include "Sys/DeviceCore/VdDspC54x.h"

class VdDspC548C549 : public VdDspC54x
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);
    // Where the class's programs keep their event ring and command mailbox.
    static const VdDspMemoryMap s_MemoryMap;

    VdDspC548C549();
    ~VdDspC548C549() override;
    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnOpen() override;

private:
    VdDspBuffers<0x05F0> m_buffers;
};
