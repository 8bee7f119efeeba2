// VdSpm1SilenceDetector: the firmware's silence detector on the pipe that feeds it. It has no
// events: the application polls the firmware's status.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_SILENCE_DETECTOR_FUNCTION = 0x0C;

class VdSpm1SilenceDetector : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1SilenceDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the two parameters' low halves (the one at +28 first) and the data format.
    ZorRc SilenceDetectorInit(DWORD nDataFormat, DWORD nParameter24, DWORD nParameter28);
    // The firmware's status, zero-extended; 0 on any failure. Only while working.
    ZorRc SilenceDetectorStatus(DWORD* pnStatus);
};
