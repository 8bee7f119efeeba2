// VdSpmCoefficientDetector: the base of the single-tone and dual-tone detectors, which the
// application programs with up to six frequency coefficients. The firmware reports each
// detection, each pause and its decode status; the device keeps the last detection for a status
// request and, when asked to at init, posts an event per detection and pause. Decode status
// events are posted always.
#pragma once

#include <atomic>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

constexpr DWORD VD_SPM_DETECTOR_COEFFICIENTS = 6;
constexpr DWORD VD_SPM_DETECTOR_MAX_ATTRIBUTES = 5;
constexpr DWORD VD_SPM_DETECTOR_TAIL_WORDS = 4; // the most init words after the coefficients

// What tells the two detectors apart.
struct VdSpmDetectorClass
{
    WORD nFunctionCode;
    WORD nNotifyPause;
    WORD nNotifyDetection;
    WORD nNotifyStatus;
    // The stored detection of a detection notification's word.
    LONG (*pfnDetectionOf)(WORD nWord);
    DWORD nAttributes;                                  // ids 8 on
    DWORD anDefaults[VD_SPM_DETECTOR_MAX_ATTRIBUTES];   // by id from 8
    DWORD nTailWords;                                   // attribute words after the coefficients
    DWORD anTailAttributes[VD_SPM_DETECTOR_TAIL_WORDS]; // each one's attribute index (id - 8)
    const char* apszEvents[3];
    const char* apszReasons[2];
    ZorRc rcNoEventText;
    ZorRc rcNoReasonText;
    ZorRc rcAttrTypeUnknown;
    ZorRc rcAttrGetSmall;
    ZorRc rcAttrGetUnknown;
    ZorRc rcAttrSetSmall;
    ZorRc rcAttrSetUnknown;
    ZorRc rcAttrSetRange;
};

class VdSpmCoefficientDetector : public VdSpmLogicalDevice
{
public:
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;

    // Keeps the coefficients, then sends the init block: the two parameters' low halves, attribute
    // 8, the six coefficients, the class's attribute words and the data format. Forgets the last
    // detection.
    ZorRc DetectorInit(DWORD nDataFormat, const WORD* pCoefficients, DWORD bStore, DWORD nParameter44,
                       WORD nParameter48);
    // The last detection's low byte and 0, or 255 and result 1 when there was none since the
    // last read; the read forgets it.
    ZorRc DetectorStatus(BYTE* pnDetection);

    DWORD bStoreInFifo;
    std::atomic<LONG> m_nLastDigit;
    DWORD m_anAttributes[VD_SPM_DETECTOR_MAX_ATTRIBUTES];
    WORD m_anCoefficients[VD_SPM_DETECTOR_COEFFICIENTS];

protected:
    explicit VdSpmCoefficientDetector(const VdSpmDetectorClass& detectorClass);

    // The init and status requests of the class's codes.
    LONG DetectorIoControl(OsaIrp* pIrp, DWORD nInitCode, DWORD nStatusCode);

private:
    VdSpmAttributes Attributes();

    const VdSpmDetectorClass& m_class;
};
