/*
 * Sets up the firmware's silence detector and reads its current state on request. OnIoControl
 * picks the parameters out of the request by byte offset, calls SilenceDetectorInit or
 * SilenceDetectorStatus, and writes the outcome into the reply. The class keeps no state of its
 * own, so each status request asks the firmware again.
 */
#include "Sys/SpmDevices/VdSpm1SilenceDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ToneDetectorRc.h"

namespace
{
constexpr WORD ZORSPM1_IO_SILENCE_DETECTOR_STATUS = 0x010A;

// Byte offsets into the request and, for REPLY_STATUS, into the reply; they must agree with the
// sizes in the table below.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_PARAMETER_24 = 24;
constexpr size_t AT_PARAMETER_28 = 28;
constexpr size_t REPLY_STATUS = 8;

// The init request's 32 bytes just cover the word at offset 28. A status request ends at 20, where
// AT_DATA_FORMAT begins, so those offsets are valid for init alone.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORTONE_SILENCE_DETECTOR_INIT, 32, 12},
    {ZORTONE_SILENCE_DETECTOR_STATUS, 20, 16},
};
} // namespace

const VdClassInfo VdSpm1SilenceDetector::s_ClassInfo = {
    "VdSpm1SilenceDetector", &VdSpm1SilenceDetector::Create, &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1SilenceDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1SilenceDetector>(pParent);
}

VdSpm1SilenceDetector::VdSpm1SilenceDetector()
    : VdSpmPlainFunction(VD_SPM1_SILENCE_DETECTOR_FUNCTION, VD_RC_SILENCE_DETECTOR_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1SilenceDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1SilenceDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_SILENCE_DETECTOR;
}

ZorRc VdSpm1SilenceDetector::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                               const char** ppszText)
{
    return CommonResultText(bFailure, nReserved, rcReason, VD_RC_SILENCE_DETECTOR_NO_REASON_TEXT, ppszText);
}

LONG VdSpm1SilenceDetector::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    if (OsaIrpGetIoControlCode(pIrp) == ZORTONE_SILENCE_DETECTOR_INIT)
    {
        return VdHdlcCompleteWithResult(pIrp, SilenceDetectorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                                                                  VdHdlcRequestWord(pIrp, AT_PARAMETER_24),
                                                                  VdHdlcRequestWord(pIrp, AT_PARAMETER_28)));
    }
    DWORD nSilence = 0;
    const ZorRc rc = SilenceDetectorStatus(&nSilence);
    // Written whatever the result of the read, so the status word in the reply is defined on
    // failure too.
    VdHdlcPutReplyWord(pIrp, REPLY_STATUS, nSilence);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdSpm1SilenceDetector::SilenceDetectorInit(DWORD nDataFormat, DWORD nParameter24, DWORD nParameter28)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The firmware takes the word from offset 28 before the one from offset 24, the reverse of
    // their order in the request. Each is cut to 16 bits.
    const WORD anBlock[] = {static_cast<WORD>(nParameter28), static_cast<WORD>(nParameter24), nFormat};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

// Writes *pnStatus on failure as well, so the pointer must be valid; the value is 0 unless the
// read supplied one.
ZorRc VdSpm1SilenceDetector::SilenceDetectorStatus(DWORD* pnStatus)
{
    WORD nStatus = 0;
    const ZorRc rc = ReadFirmwareValue(ZORSPM1_IO_SILENCE_DETECTOR_STATUS, VD_RC_SILENCE_DETECTOR_NOT_WORKING,
                                       VD_RC_SILENCE_DETECTOR_SHORT_REPLY, &nStatus);
    *pnStatus = nStatus;
    return rc;
}
