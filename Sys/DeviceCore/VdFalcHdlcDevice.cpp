#include "Sys/DeviceCore/VdFalcHdlcDevice.h"

const VdClassInfo VdFalcHdlcDevice::s_ClassInfo = {"VdFalcHdlcDevice", nullptr, &VdLogicalDevice::s_ClassInfo,
                                                   0};

const VdClassInfo* VdFalcHdlcDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}
