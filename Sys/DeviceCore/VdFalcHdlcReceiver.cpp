#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"

#include <ZorDeviceTypes.h>

const VdClassInfo VdFalcHdlcReceiver::s_ClassInfo = {"VdFalcHdlcReceiver", &VdFalcHdlcReceiver::Create,
                                                     &VdFalcHdlcDevice::s_ClassInfo, 0};

VdDevice* VdFalcHdlcReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcHdlcReceiver>(pParent);
}

const VdClassInfo* VdFalcHdlcReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcHdlcReceiver::GetApiDeviceType() const
{
    return ZOR_DEVICE_HDLC_RECEIVER;
}
