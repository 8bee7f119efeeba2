/*
 * Links a device class to its creator and to the class record of VdHwDevice, and reports the FPGA
 * type; start-up is left to the base.
 */
#include "Sys/DeviceCore/VdFpgaSpartan.h"

const VdClassInfo VdFpgaSpartan::s_ClassInfo = {"VdFpgaSpartan", &VdFpgaSpartan::Create,
                                                &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdFpgaSpartan::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFpgaSpartan>(pParent);
}

VdFpgaSpartan::~VdFpgaSpartan() = default;

const VdClassInfo* VdFpgaSpartan::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFpgaSpartan::GetHwDeviceType() const
{
    return VD_HW_TYPE_FPGA;
}

ZorRc VdFpgaSpartan::OnInit()
{
    const ZorRc rc = VdHwDevice::OnInit();
    // Failures pass through unchanged; every success code becomes plain ZOR_S_OK.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}
