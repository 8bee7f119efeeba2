#include "Sys/DeviceCore/VdDspC548C549.h"

const VdClassInfo VdDspC548C549::s_ClassInfo = {"VdDspC548C549", &VdDspC548C549::Create,
                                                &VdDspC54x::s_ClassInfo, 0};

const VdDspMemoryMap VdDspC548C549::s_MemoryMap = {0x1003, 0x05F0, 0x1002, 0x15F8, VD_DSP_REPLY_BUFFER_WORDS};

VdDevice* VdDspC548C549::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdDspC548C549>(pParent);
}

VdDspC548C549::VdDspC548C549() : m_buffers{}
{
    SetMemoryMap(s_MemoryMap);
    AttachBuffers(m_buffers.m_aReply, m_buffers.m_aEventData, sizeof(m_buffers.m_aEventData) / sizeof(WORD));
}

VdDspC548C549::~VdDspC548C549() = default;

const VdClassInfo* VdDspC548C549::GetClassInfo() const
{
    return &s_ClassInfo;
}

// A reset pulse, the memory map again (whatever the attributes made of it), then the base open.
ZorRc VdDspC548C549::OnOpen()
{
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    SetMemoryMap(s_MemoryMap);
    return VdDspC54x::OnOpen();
}
