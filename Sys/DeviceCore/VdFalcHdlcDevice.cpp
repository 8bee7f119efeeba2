#include "Sys/DeviceCore/VdFalcHdlcDevice.h"

#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"

VdFalcHdlcDevice* VdFalcHdlcDevice::From(VdDevice* pDevice)
{
    if (VdDevice* pReceiver = VdDevice::DynamicCast(&VdFalcHdlcReceiver::s_ClassInfo, pDevice))
    {
        return static_cast<VdFalcHdlcReceiver*>(pReceiver);
    }
    if (VdDevice* pSender = VdDevice::DynamicCast(&VdFalcHdlcSender::s_ClassInfo, pDevice))
    {
        return static_cast<VdFalcHdlcSender*>(pSender);
    }
    return nullptr;
}
