// VdSpm1DtmfDetector: the firmware's DTMF detector on the time slots of the pipe that feeds it.
// The firmware reports each digit it detects; the device keeps the last one for a status request
// and, when asked to at init, posts an event per digit.
#pragma once

#include <atomic>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_DTMF_DETECTOR_FUNCTION = 0x03;

class VdSpm1DtmfDetector : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1DtmfDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnInit() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;

    // Sends the init block with the data format; from then on digits are noted.
    ZorRc DtmfDetectorInit(DWORD nDataFormat, DWORD bStoreInFifo);
    // The last digit's character and 0, or character 0 and result 1 when none was detected since
    // the last read.
    ZorRc DtmfDetectorStatus(char* pcDigit);

    DWORD bStoreInFifo;
    std::atomic<LONG> m_nLastDigit;
    DWORD m_nMinimumToneDuration; // attribute 8

private:
    VdSpmAttributes Attributes();
};
