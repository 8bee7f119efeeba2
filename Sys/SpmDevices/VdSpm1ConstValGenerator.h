// VdSpm1ConstValGenerator: the firmware's constant-value generator, which writes one fixed 16-bit
// value into the time slots of the pipe it is connected into. The value is passed through as it
// is, whatever the data format, so that a value sampler on a looped slot reads it back.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the generator.
constexpr WORD VD_SPM1_CONST_VAL_GENERATOR_FUNCTION = 0x08;

class VdSpm1ConstValGenerator : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1ConstValGenerator();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the value and the data format.
    ZorRc ConstValGeneratorInit(DWORD nDataFormat, WORD nValue);
};
