/*
 * Binds the common C54x module start to C5410A processors; beyond its class info it adds only the
 * values in s_variant.
 */
#include "Sys/Asm/VdKestu5x4Ex.h"

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC5410a.h"

const VdClassInfo VdKestu5x4Ex::s_ClassInfo = {"VdKestu5x4Ex", &VdKestu5x4Ex::Create, &VdAsm::s_ClassInfo, 0};

// 10.67 MHz in, 160 MHz at most: the processors' clock mode 0xE400.
const VdKestu5x4Module::Variant VdKestu5x4Ex::s_variant = {
    10666666, 160000000, ZOR_DEVICE_KESTU_5X4_ASM_EX, &VdDspC5410a::s_ClassInfo, ZOR_DSP_TYPE_C5410A,
    "C5410a"};

VdDevice* VdKestu5x4Ex::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdKestu5x4Ex>(pParent);
}

// The base keeps a reference to s_variant, not a copy, so the variant has to be a static that
// outlives the module.
VdKestu5x4Ex::VdKestu5x4Ex() : VdKestu5x4Module(s_variant) {}

VdKestu5x4Ex::~VdKestu5x4Ex() = default;

const VdClassInfo* VdKestu5x4Ex::GetClassInfo() const
{
    return &s_ClassInfo;
}
