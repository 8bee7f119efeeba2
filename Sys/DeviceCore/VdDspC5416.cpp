/*
 * Gives the base class a fixed memory map and member buffers at construction, and restores the map
 * before each base open.
 */
#include "Sys/DeviceCore/VdDspC5416.h"

const VdClassInfo VdDspC5416::s_ClassInfo = {"VdDspC5416", &VdDspC5416::Create, &VdDspC5400x::s_ClassInfo, 0};

// The ring length 0x0DF0 must fit the size m_buffers is built for, so change the two together.
const VdDspMemoryMap VdDspC5416::s_MemoryMap = {0x1003, 0x0DF0, 0x1002, 0x1DF8, VD_DSP_REPLY_BUFFER_WORDS};

VdDevice* VdDspC5416::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdDspC5416>(pParent);
}

VdDspC5416::VdDspC5416() : m_buffers{}
{
    SetMemoryMap(s_MemoryMap);
    AttachBuffers(m_buffers.m_aReply, m_buffers.m_aEventData, sizeof(m_buffers.m_aEventData) / sizeof(WORD));
}

VdDspC5416::~VdDspC5416() = default;

const VdClassInfo* VdDspC5416::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The memory map again, whatever the attributes made of it; then the base open.
ZorRc VdDspC5416::OnOpen()
{
    SetMemoryMap(s_MemoryMap);
    return VdDspC5400x::OnOpen();
}
