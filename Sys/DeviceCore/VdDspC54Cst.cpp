/*
 * Gives the base class a fixed memory map and member buffers at construction, and restores the map
 * before each base open.
 */
#include "Sys/DeviceCore/VdDspC54Cst.h"

const VdClassInfo VdDspC54Cst::s_ClassInfo = {"VdDspC54Cst", &VdDspC54Cst::Create, &VdDspC5400x::s_ClassInfo,
                                              0};

// The ring length 0x05F0 must fit the size given to m_buffers.
const VdDspMemoryMap VdDspC54Cst::s_MemoryMap = {0x9803, 0x05F0, 0x9802, 0x9DF8, VD_DSP_REPLY_BUFFER_WORDS};

VdDevice* VdDspC54Cst::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdDspC54Cst>(pParent);
}

VdDspC54Cst::VdDspC54Cst() : m_buffers{}
{
    SetMemoryMap(s_MemoryMap);
    // The count is in words, the unit of the ring length.
    AttachBuffers(m_buffers.m_aReply, m_buffers.m_aEventData, sizeof(m_buffers.m_aEventData) / sizeof(WORD));
}

VdDspC54Cst::~VdDspC54Cst() = default;

const VdClassInfo* VdDspC54Cst::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The memory map again, whatever the attributes made of it; then the base open.
ZorRc VdDspC54Cst::OnOpen()
{
    SetMemoryMap(s_MemoryMap);
    return VdDspC5400x::OnOpen();
}
