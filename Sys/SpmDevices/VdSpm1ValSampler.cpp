/*
 * Sets up the firmware's value sampler and reads single samples from it on request. OnIoControl
 * separates the two request kinds: init maps the data format and sends it as a one-word block,
 * while a read fetches one word and puts it into the reply. No sample is kept between reads.
 */
#include "Sys/SpmDevices/VdSpm1ValSampler.h"

#include <string.h>

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ValSamplerRc.h"

namespace
{
constexpr WORD ZORSPM1_IO_VAL_SAMPLER_READ = 0x0108;

constexpr size_t AT_DATA_FORMAT = 20;
// The sample takes bytes 8 and 9 of the reply.
constexpr size_t REPLY_SAMPLE = 8;

// The read request ends at byte 20, where the init request's data format begins, so it carries no
// field of its own.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORTONE_IO_VAL_SAMPLER_INIT, 26, 12},
    {ZORTONE_IO_VAL_SAMPLER_READ_DATA, 20, 14},
};
} // namespace

const VdClassInfo VdSpm1ValSampler::s_ClassInfo = {"VdSpm1ValSampler", &VdSpm1ValSampler::Create,
                                                   &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1ValSampler::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1ValSampler>(pParent);
}

VdSpm1ValSampler::VdSpm1ValSampler()
    : VdSpmPlainFunction(VD_SPM1_VAL_SAMPLER_FUNCTION, VD_RC_VAL_SAMPLER_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1ValSampler::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1ValSampler::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_VAL_SAMPLER;
}

ZorRc VdSpm1ValSampler::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                          const char** ppszText)
{
    return CommonResultText(bFailure, nReserved, rcReason, VD_RC_VAL_SAMPLER_NO_REASON_TEXT, ppszText);
}

LONG VdSpm1ValSampler::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    if (OsaIrpGetIoControlCode(pIrp) == ZORTONE_IO_VAL_SAMPLER_INIT)
    {
        return VdHdlcCompleteWithResult(pIrp, ValSamplerInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT)));
    }
    // The reply is filled before the request is completed, on failure too. A sample of 0 can be
    // genuine, so the caller must tell it from a failure by the result code.
    WORD nSample = 0;
    const ZorRc rc = ReadData(&nSample);
    memcpy(VdHdlcReplyAt(pIrp, REPLY_SAMPLE), &nSample, sizeof(nSample));
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdSpm1ValSampler::ValSamplerInit(DWORD nDataFormat)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    // An unmapped format is refused before anything is sent to the firmware.
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return DspIoControlRc(ZORSPM1_IO_INIT, &nFormat, sizeof(nFormat));
}

ZorRc VdSpm1ValSampler::ReadData(WORD* pnSample)
{
    return ReadFirmwareValue(ZORSPM1_IO_VAL_SAMPLER_READ, VD_RC_VAL_SAMPLER_NOT_WORKING,
                             VD_RC_VAL_SAMPLER_SHORT_REPLY, pnSample);
}
