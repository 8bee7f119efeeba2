#include "Sys/DeviceCore/VdFalcE1ABCDBitAccess.h"

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdFalc.h"

const VdClassInfo VdFalcE1ABCDBitAccess::s_ClassInfo = {
    "VdFalcE1ABCDBitAccess", &VdFalcE1ABCDBitAccess::Create, &VdFalcBitAccessDevice::s_ClassInfo, 0};

VdDevice* VdFalcE1ABCDBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcE1ABCDBitAccess>(pParent);
}

VdFalcE1ABCDBitAccess::VdFalcE1ABCDBitAccess()
    : VdFalcBitAccessDevice(&VdFalc::ABCDBitAccessEnable, &VdFalc::ABCDBitAccessDisable, false)
{
}

const VdClassInfo* VdFalcE1ABCDBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcE1ABCDBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_E1_ABCD_BIT_ACCESS;
}
