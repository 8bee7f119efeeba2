/*
 * Turns an init request from the application into the two-word block that sets up the generator on
 * the signal processor. OnIoControl lets TakeClassRequest filter the request and returns its
 * status when there is nothing left to do here. Otherwise ConstValGeneratorInit maps the data
 * format and sends the block, and its result completes the request. The class keeps no settings of
 * its own between requests.
 */
#include "Sys/SpmDevices/VdSpm1ConstValGenerator.h"

#include <string.h>

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1GeneratorRc.h"

namespace
{
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_VALUE = 24;

const VdHdlcRequestSizes s_aRequestSizes[] = {{ZORTONE_IO_CONST_VAL_GENERATOR_INIT, 26, 12}};
} // namespace

const VdClassInfo VdSpm1ConstValGenerator::s_ClassInfo = {
    "VdSpm1ConstValGenerator", &VdSpm1ConstValGenerator::Create, &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1ConstValGenerator::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1ConstValGenerator>(pParent);
}

VdSpm1ConstValGenerator::VdSpm1ConstValGenerator()
    : VdSpmPlainFunction(VD_SPM1_CONST_VAL_GENERATOR_FUNCTION, VD_RC_CONST_VAL_GENERATOR_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1ConstValGenerator::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1ConstValGenerator::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_CONST_VAL_GENERATOR;
}

ZorRc VdSpm1ConstValGenerator::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                                 const char** ppszText)
{
    return CommonResultText(bFailure, nReserved, rcReason, VD_RC_CONST_VAL_GENERATOR_NO_REASON_TEXT,
                            ppszText);
}

LONG VdSpm1ConstValGenerator::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    WORD nValue = 0;
    // The value is a 16-bit field at the end of the 26-byte request (24 + 2), so exactly two bytes
    // are copied; a DWORD read would run past it.
    memcpy(&nValue, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_VALUE, sizeof(nValue));
    return VdHdlcCompleteWithResult(pIrp,
                                    ConstValGeneratorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT), nValue));
}

ZorRc VdSpm1ConstValGenerator::ConstValGeneratorInit(DWORD nDataFormat, WORD nValue)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The firmware block has the value first, the reverse of the request's field order.
    const WORD anBlock[] = {nValue, nFormat};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}
