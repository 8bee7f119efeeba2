/*
 * Gives functions hosted by a hardware device a common start and end of life. Close and
 * destruction share one detach step, which looks up the parent as a hardware device and tells it.
 * Notifications are accepted and ignored, and pipe connections are refused, unless a derived class
 * overrides those methods.
 */
#include "Sys/Core/VdLogicalDevice.h"

#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdLogicalDeviceRc.h"

const VdClassInfo VdLogicalDevice::s_ClassInfo = {"VdLogicalDevice", &VdLogicalDevice::Create,
                                                  &VdDevice::s_ClassInfo, 0};

VdDevice* VdLogicalDevice::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdLogicalDevice>(pParent);
}

VdLogicalDevice::VdLogicalDevice()
    : m_nInConnectPoint(-1), m_nOutConnectPoint(-1), m_nEventCode(0), m_iLocalDevId(-1), m_bHostTold(false)
{
}

VdLogicalDevice::~VdLogicalDevice()
{
    // A host that deletes its children has let go of them already (the parent is null then).
    DetachFromHost();
}

const VdClassInfo* VdLogicalDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

VdHwDevice* VdLogicalDevice::GetHostDevice() const
{
    return static_cast<VdHwDevice*>(VdDevice::DynamicCast(&VdHwDevice::s_ClassInfo, GetParent()));
}

void VdLogicalDevice::DetachFromHost()
{
    if (m_bHostTold)
    {
        return;
    }
    // Set before the call, so neither a nested close nor the destructor that follows OnClose tells
    // the host again.
    m_bHostTold = true;
    if (VdHwDevice* pHost = GetHostDevice())
    {
        pHost->OnLogicalDeviceClosing(this);
    }
}

ZorRc VdLogicalDevice::OnClose()
{
    DetachFromHost();
    (void)VdDevice::OnClose();
    // Nothing may touch the object after this line, so the result is a constant.
    delete this;
    return ZOR_S_OK;
}

ZorRc VdLogicalDevice::OnDeviceNotify(WORD, DWORD, DWORD, DWORD, const WORD*, DWORD, LONG, DWORD)
{
    return ZOR_S_OK;
}

ZorRc VdLogicalDevice::OnConnect(LONG, DWORD, LONG, const BYTE*, DWORD)
{
    return VD_RC_LOGICAL_CONNECT_NOT_IMPLEMENTED;
}

ZorRc VdLogicalDevice::OnDisconnect(LONG, DWORD, LONG, const BYTE*, DWORD)
{
    return VD_RC_LOGICAL_DISCONNECT_NOT_IMPLEMENTED;
}
