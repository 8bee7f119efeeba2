// VdSpm1FskDetector: the firmware's FSK detector on the pipe that feeds it. The firmware reports
// the alert tone, each received octet, the end of a whole message, a time-out on an incomplete
// one and a status value of its own; the device turns each report into an event at once and
// keeps nothing between them, so the events are the only way the application learns the data.
#pragma once

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_FSK_DETECTOR_FUNCTION = 0x0D;

class VdSpm1FskDetector : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1FskDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnInit() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;

    // Sends the data format.
    ZorRc FskDetectorInit(DWORD nDataFormat);
};
