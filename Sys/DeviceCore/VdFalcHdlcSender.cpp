#include "Sys/DeviceCore/VdFalcHdlcSender.h"

#include <ZorDeviceTypes.h>

const VdClassInfo VdFalcHdlcSender::s_ClassInfo = {"VdFalcHdlcSender", &VdFalcHdlcSender::Create,
                                                   &VdFalcHdlcDevice::s_ClassInfo, 0};

VdDevice* VdFalcHdlcSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcHdlcSender>(pParent);
}

const VdClassInfo* VdFalcHdlcSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcHdlcSender::GetApiDeviceType() const
{
    return ZOR_DEVICE_HDLC_SENDER;
}
