// VdSpm1ValSampler: the firmware's value sampler on the pipe that feeds it. The application reads
// the current time-slot value on demand; the raw octet is passed in every data format, so that a
// constant-value generator on the looped slot is read back as it was written.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the sampler.
constexpr WORD VD_SPM1_VAL_SAMPLER_FUNCTION = 0x12;

class VdSpm1ValSampler : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1ValSampler();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the data format.
    ZorRc ValSamplerInit(DWORD nDataFormat);
    // The firmware's current sample; 0 on any failure. Only while working.
    ZorRc ReadData(WORD* pnSample);
};
