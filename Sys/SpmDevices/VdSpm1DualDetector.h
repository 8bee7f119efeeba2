// VdSpm1DualDetector: the firmware's programmable dual-tone detector, which reports the pair of two out of
// the six frequencies it heard as a digit 1-15.
#pragma once

#include "Sys/SpmDevices/VdSpmCoefficientDetector.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_DUAL_DETECTOR_FUNCTION = 0x15;

class VdSpm1DualDetector : public VdSpmCoefficientDetector
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1DualDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // The digit of a pair of frequency indices (either order): j x (j - 1) / 2 + i + 1 for i < j;
    // -1 for equal indices or an index of 6 or more.
    static LONG DigitOf(WORD nIndexPair);
};
