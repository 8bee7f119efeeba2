/*
 * Fits the shared boot-loader processor code to one processor: the constructor installs the memory
 * map and hands over the reply and event buffers, and each open installs the map again before the
 * base opens.
 */
#include "Sys/DeviceCore/VdDspC5410a.h"

const VdClassInfo VdDspC5410a::s_ClassInfo = {"VdDspC5410a", &VdDspC5410a::Create, &VdDspC5400x::s_ClassInfo,
                                              0};

const VdDspMemoryMap VdDspC5410a::s_MemoryMap = {0x7003, 0x0DF0, 0x7002, 0x7DF8, VD_DSP_REPLY_BUFFER_WORDS};

VdDevice* VdDspC5410a::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdDspC5410a>(pParent);
}

VdDspC5410a::VdDspC5410a() : m_buffers{}
{
    SetMemoryMap(s_MemoryMap);
    // The event buffer's length is given in words, not bytes.
    AttachBuffers(m_buffers.m_aReply, m_buffers.m_aEventData, sizeof(m_buffers.m_aEventData) / sizeof(WORD));
}

VdDspC5410a::~VdDspC5410a() = default;

const VdClassInfo* VdDspC5410a::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The memory map again, whatever the attributes made of it; then the base open.
ZorRc VdDspC5410a::OnOpen()
{
    SetMemoryMap(s_MemoryMap);
    return VdDspC5400x::OnOpen();
}
