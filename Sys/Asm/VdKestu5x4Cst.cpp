/*
 * Binds the common C54x module start to C54CST processors by passing s_variant to
 * VdKestu5x4Module, which does the work.
 */
#include "Sys/Asm/VdKestu5x4Cst.h"

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC54Cst.h"

// The parent entry is VdAsm although the C++ base is VdKestu5x4Module, because that class has no
// class info of its own.
const VdClassInfo VdKestu5x4Cst::s_ClassInfo = {"VdKestu5x4Cst", &VdKestu5x4Cst::Create, &VdAsm::s_ClassInfo,
                                                0};

// 10 MHz in, 120 MHz at most: the processors' clock mode 0xB400.
const VdKestu5x4Module::Variant VdKestu5x4Cst::s_variant = {
    10000000, 120000000, ZOR_DEVICE_KESTU_5X4_ASM_CST, &VdDspC54Cst::s_ClassInfo, ZOR_DSP_TYPE_C54CST,
    "C54Cst"};

VdDevice* VdKestu5x4Cst::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdKestu5x4Cst>(pParent);
}

VdKestu5x4Cst::VdKestu5x4Cst() : VdKestu5x4Module(s_variant) {}

VdKestu5x4Cst::~VdKestu5x4Cst() = default;

const VdClassInfo* VdKestu5x4Cst::GetClassInfo() const
{
    return &s_ClassInfo;
}
