#include "Sys/DeviceCore/VdFalcT1RobBitAccess.h"

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdFalc.h"

const VdClassInfo VdFalcT1RobBitAccess::s_ClassInfo = {"VdFalcT1RobBitAccess", &VdFalcT1RobBitAccess::Create,
                                                       &VdFalcBitAccessDevice::s_ClassInfo, 0};

VdDevice* VdFalcT1RobBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcT1RobBitAccess>(pParent);
}

VdFalcT1RobBitAccess::VdFalcT1RobBitAccess()
    : VdFalcBitAccessDevice(&VdFalc::BitRobAccessEnable, &VdFalc::BitRobAccessDisable, false)
{
}

const VdClassInfo* VdFalcT1RobBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcT1RobBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_T1_ROB_BIT_ACCESS;
}
