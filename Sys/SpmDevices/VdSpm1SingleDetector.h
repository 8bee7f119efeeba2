// VdSpm1SingleDetector: the firmware's programmable single-tone detector, which reports the tone it heard as
// the firmware's word (zero-extended, so 0xFFFF is a tone).
#pragma once

#include "Sys/SpmDevices/VdSpmCoefficientDetector.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_SINGLE_DETECTOR_FUNCTION = 0x16;

class VdSpm1SingleDetector : public VdSpmCoefficientDetector
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1SingleDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;
};
