// VdDspC54Cst: the C54CST processor of the Plus CST card and of the C54CST add-on modules. It gives the
// processor its memory map and carries the reply and event data buffers sized for it.
#pragma once

#include "Sys/DeviceCore/VdDspC5400x.h"

class VdDspC54Cst : public VdDspC5400x
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);
    // Where the class's programs keep their event ring and command mailbox.
    static const VdDspMemoryMap s_MemoryMap;

    VdDspC54Cst();
    ~VdDspC54Cst() override;
    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnOpen() override;

private:
    VdDspBuffers<0x05F0> m_buffers;
};
