/*
 * Programs the firmware's sine-wave generator from a single application request. OnIoControl
 * checks the request, copies the components out of its buffer and passes them to
 * SineWaveGeneratorInit. That maps the data format, checks the count and sends one fixed-size init
 * block. No parameters are kept in the device, so each init must carry the full set.
 */
#include "Sys/SpmDevices/VdSpm1SineWaveGenerator.h"

#include <string.h>

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1GeneratorRc.h"

namespace
{
// Request fields: the format, the five components of three words, their count, the parameter.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_COMPONENTS = 24;
constexpr size_t AT_COUNT = 54;
constexpr size_t AT_PARAMETER = 58;

// The init block: the components' words (those past the count are sent as 0), then the count, the
// parameter and the data format.
constexpr DWORD COMPONENT_WORDS = 3;
// With five components of three words, the count is word 15, the parameter word 16 and the format
// word 17, 18 words in all.
constexpr DWORD INIT_WORD_COUNT = VD_SINEWAVE_MAX_COMPONENTS * COMPONENT_WORDS;
constexpr DWORD INIT_WORD_PARAMETER = INIT_WORD_COUNT + 1;
constexpr DWORD INIT_WORD_FORMAT = INIT_WORD_COUNT + 2;
constexpr DWORD INIT_WORDS = INIT_WORD_COUNT + 3;

// The request's 62 bytes end with the parameter: 58 + 4. All five component slots are present even
// when fewer are used.
const VdHdlcRequestSizes s_aRequestSizes[] = {{ZORTONE_IO_SINEWAVE_GENERATOR_INIT, 62, 12}};
} // namespace

const VdClassInfo VdSpm1SineWaveGenerator::s_ClassInfo = {
    "VdSpm1SineWaveGenerator", &VdSpm1SineWaveGenerator::Create, &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1SineWaveGenerator::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1SineWaveGenerator>(pParent);
}

VdSpm1SineWaveGenerator::VdSpm1SineWaveGenerator()
    : VdSpmPlainFunction(VD_SPM1_SINEWAVE_GENERATOR_FUNCTION, VD_RC_SINEWAVE_GENERATOR_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1SineWaveGenerator::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1SineWaveGenerator::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_SINEWAVE_GENERATOR;
}

ZorRc VdSpm1SineWaveGenerator::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                                 const char** ppszText)
{
    return CommonResultText(bFailure, nReserved, rcReason, VD_RC_SINEWAVE_GENERATOR_NO_REASON_TEXT, ppszText);
}

LONG VdSpm1SineWaveGenerator::OnIoControl(OsaIrp* pIrp)
{
    // When the request is not taken, nStatus is already the answer to return.
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    VdSineWaveComponent aComponents[VD_SINEWAVE_MAX_COMPONENTS] = {};
    // Copies all 30 component bytes (24 to 53); the count is judged later, in
    // SineWaveGeneratorInit.
    memcpy(aComponents, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_COMPONENTS,
           sizeof(aComponents));
    return VdHdlcCompleteWithResult(
        pIrp, SineWaveGeneratorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT), aComponents,
                                    static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_COUNT)),
                                    VdHdlcRequestWord(pIrp, AT_PARAMETER)));
}

ZorRc VdSpm1SineWaveGenerator::SineWaveGeneratorInit(DWORD nDataFormat,
                                                     const VdSineWaveComponent* pComponents,
                                                     LONG coSineWaveData, DWORD nParameter)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The check must precede the loop: a sixth component would overwrite words 15 to 17. The count
    // is signed, so a request value of 0x80000000 or more arrives negative and is refused too.
    if (coSineWaveData <= 0 || coSineWaveData > static_cast<LONG>(VD_SINEWAVE_MAX_COMPONENTS))
    {
        return VD_RC_SINEWAVE_GENERATOR_COUNT;
    }
    WORD anBlock[INIT_WORDS] = {};
    for (LONG k = 0; k < coSineWaveData; ++k)
    {
        // Component 1, for example, fills words 3, 4 and 5.
        anBlock[COMPONENT_WORDS * k] = pComponents[k].nCoeff;
        anBlock[COMPONENT_WORDS * k + 1] = pComponents[k].nInitialY1;
        anBlock[COMPONENT_WORDS * k + 2] = pComponents[k].nInitialY2;
    }
    anBlock[INIT_WORD_COUNT] = static_cast<WORD>(coSineWaveData);
    // Only the low 16 bits are sent: 0x12345 goes out as 0x2345.
    anBlock[INIT_WORD_PARAMETER] = static_cast<WORD>(nParameter);
    anBlock[INIT_WORD_FORMAT] = nFormat;
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}
