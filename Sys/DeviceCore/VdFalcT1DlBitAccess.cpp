#include "Sys/DeviceCore/VdFalcT1DlBitAccess.h"

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdFalc.h"

const VdClassInfo VdFalcT1DlBitAccess::s_ClassInfo = {"VdFalcT1DlBitAccess", &VdFalcT1DlBitAccess::Create,
                                                      &VdFalcBitAccessDevice::s_ClassInfo, 0};

VdDevice* VdFalcT1DlBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcT1DlBitAccess>(pParent);
}

VdFalcT1DlBitAccess::VdFalcT1DlBitAccess()
    : VdFalcBitAccessDevice(&VdFalc::EnableT1DlBitAccess, &VdFalc::DisableT1DlBitAccess, true)
{
}

const VdClassInfo* VdFalcT1DlBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalcT1DlBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_T1_DL_BIT_ACCESS;
}
