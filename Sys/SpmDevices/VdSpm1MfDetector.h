// VdSpm1MfDetector: the firmware's detector of MF digits (two tones out of six) of one of three
// systems, on the pipe that feeds it. It keeps the last digit for a status request and can post
// an event per digit and pause; the firmware's decode status is always posted.
#pragma once

#include <atomic>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

// The firmware function code of the detector.
constexpr WORD VD_SPM1_MF_DETECTOR_FUNCTION = 0x13;
// Its own attributes, ids 8-12.
constexpr DWORD VD_MF_DETECTOR_ATTRIBUTES = 5;

class VdSpm1MfDetector : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1MfDetector();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;

    // nParam32's low half goes out as init word 1, nParam16 as word 0.
    ZorRc MfDetectorInit(DWORD nDataFormat, LONG nMfSystem, DWORD bStore, DWORD nParam32, WORD nParam16);
    // The last digit (0-15) and 0, or 255 and result 1 when none since the last read.
    ZorRc MfDetectorStatus(BYTE* pnDigit);

    DWORD bStoreInFifo;
    std::atomic<LONG> m_nLastDigit;
    LONG m_nMfSystem;
    DWORD m_anAttributes[VD_MF_DETECTOR_ATTRIBUTES]; // ids 8-12

private:
    VdSpmAttributes Attributes();
    // Whether a notification carries its payload; a short one is traced and ignored.
    bool HasPayload(WORD nCode, DWORD nWords, DWORD nNeeded) const;
};
