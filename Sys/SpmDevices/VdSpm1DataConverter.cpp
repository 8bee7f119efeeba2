/*
 * Passes a pair of data formats from an init request to the converter on the signal processor.
 * OnIoControl takes both formats from a request that TakeClassRequest has left to this class, and
 * DataConverterInit maps them and sends them as one block. The result of that call completes the
 * request, and no format is remembered here.
 */
#include "Sys/SpmDevices/VdSpm1DataConverter.h"

#include <ZorDataIoctl.h>
#include <ZorDeviceTypes.h>
#include "Sys/SpmDevices/VdSpm1DataConverterRc.h"

namespace
{
constexpr size_t AT_FIRST_FORMAT = 20;
constexpr size_t AT_SECOND_FORMAT = 24;

// The 28 bytes cover the second format, a DWORD at offset 24.
const VdHdlcRequestSizes s_aRequestSizes[] = {{ZORDATA_IO_CONVERTER_INIT, 28, 12}};
} // namespace

const VdClassInfo VdSpm1DataConverter::s_ClassInfo = {"VdSpm1DataConverter", &VdSpm1DataConverter::Create,
                                                      &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1DataConverter::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1DataConverter>(pParent);
}

VdSpm1DataConverter::VdSpm1DataConverter()
    : VdSpmPlainFunction(VD_SPM1_DATA_CONVERTER_FUNCTION, VD_RC_DATA_CONVERTER_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1DataConverter::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1DataConverter::GetApiDeviceType() const
{
    return ZOR_DEVICE_DATA_CONVERTER;
}

LONG VdSpm1DataConverter::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    return VdHdlcCompleteWithResult(pIrp, DataConverterInit(VdHdlcRequestWord(pIrp, AT_FIRST_FORMAT),
                                                            VdHdlcRequestWord(pIrp, AT_SECOND_FORMAT)));
}

ZorRc VdSpm1DataConverter::DataConverterInit(DWORD nFirstFormat, DWORD nSecondFormat)
{
    WORD nFirst = 0;
    ZorRc rc = MapDataFormat(nFirstFormat, &nFirst);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Both mappings come before the send, so a bad second format cannot leave the firmware with
    // half a setting.
    WORD nSecond = 0;
    rc = MapDataFormat(nSecondFormat, &nSecond);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The order is reversed on purpose: the format from request offset 20 becomes word 1 and the
    // one from offset 24 word 0. Swapping them would exchange the two formats' roles.
    const WORD anBlock[] = {nSecond, nFirst};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}
