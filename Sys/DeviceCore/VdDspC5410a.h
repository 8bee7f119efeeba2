// VdDspC5410a: the C5410A processor of the Plus Ex card and of the C5410A add-on modules. It gives the
// processor its memory map and carries the reply and event data buffers sized for it.
#pragma once

#include "Sys/DeviceCore/VdDspC5400x.h"

class VdDspC5410a : public VdDspC5400x
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);
    // Where the class's programs keep their event ring and command mailbox.
    static const VdDspMemoryMap s_MemoryMap;

    VdDspC5410a();
    ~VdDspC5410a() override;
    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnOpen() override;

private:
    VdDspBuffers<0x0DF0> m_buffers;
};
