#include "Sys/DeviceCore/VdFalcE1SBitAccess.h"

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdFalc.h"

const VdClassInfo VdFalcE1SBitAccess::s_ClassInfo = {"VdFalcE1SBitAccess", &VdFalcE1SBitAccess::Create,
                                                     &VdFalcBitAccessDevice::s_ClassInfo, 0};

VdDevice* VdFalcE1SBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcE1SBitAccess>(pParent);
}

VdFalcE1SBitAccess::VdFalcE1SBitAccess()
    : VdFalcBitAccessDevice(&VdFalc::EnableE1SBitAccess, &VdFalc::DisableE1SBitAccess, true)
{
}

const VdClassInfo* VdFalcE1SBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcE1SBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_E1_S_BIT_ACCESS;
}
