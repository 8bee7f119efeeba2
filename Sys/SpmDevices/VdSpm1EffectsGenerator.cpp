#include "Sys/SpmDevices/VdSpm1EffectsGenerator.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1GeneratorRc.h"

namespace
{
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_EFFECT_TYPE = 24;
constexpr size_t AT_PARAMETER = 28;

// The init block: words 0-5 hold the presets of effects 0, 1, 3 and 4 (effect 2 has none), then
// the effect type, the parameter and the data format. The words of the other effects stay 0.
constexpr DWORD INIT_WORD_EFFECT_TYPE = 6;
constexpr DWORD INIT_WORD_PARAMETER = 7;
constexpr DWORD INIT_WORD_FORMAT = 8;
constexpr DWORD INIT_WORDS = 9;
constexpr DWORD MAX_EFFECT_TYPE = 4;

// The presets of each effect: the first block word and the words from there.
struct EffectPresets
{
    DWORD nFirstWord;
    DWORD nWords;
    WORD anWords[3];
};
const EffectPresets s_aPresets[MAX_EFFECT_TYPE + 1] = {
    {0, 3, {23170, 512, 80}}, {3, 1, {0}}, {0, 0, {}}, {4, 1, {32365}}, {5, 1, {0}}};

const VdHdlcRequestSizes s_aRequestSizes[] = {{ZORTONE_IO_EFFECTS_GENERATOR_INIT, 32, 12}};
} // namespace

const VdClassInfo VdSpm1EffectsGenerator::s_ClassInfo = {
    "VdSpm1EffectsGenerator", &VdSpm1EffectsGenerator::Create, &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1EffectsGenerator::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1EffectsGenerator>(pParent);
}

VdSpm1EffectsGenerator::VdSpm1EffectsGenerator()
    : VdSpmPlainFunction(VD_SPM1_EFFECTS_GENERATOR_FUNCTION, VD_RC_EFFECTS_GENERATOR_NO_EVENT_TEXT)
{
}

const VdClassInfo* VdSpm1EffectsGenerator::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1EffectsGenerator::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_EFFECTS_GENERATOR;
}

LONG VdSpm1EffectsGenerator::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    return VdHdlcCompleteWithResult(pIrp, ToneEffectsGeneratorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                                                                   VdHdlcRequestWord(pIrp, AT_EFFECT_TYPE),
                                                                   VdHdlcRequestWord(pIrp, AT_PARAMETER)));
}

ZorRc VdSpm1EffectsGenerator::ToneEffectsGeneratorInit(DWORD nDataFormat, DWORD nEffectType, DWORD nParameter)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Compared unsigned: a negative type is above 4 as well.
    if (nEffectType > MAX_EFFECT_TYPE)
    {
        return VD_RC_EFFECTS_GENERATOR_TYPE;
    }
    WORD anBlock[INIT_WORDS] = {};
    const EffectPresets& presets = s_aPresets[nEffectType];
    for (DWORD i = 0; i < presets.nWords; ++i)
    {
        anBlock[presets.nFirstWord + i] = presets.anWords[i];
    }
    anBlock[INIT_WORD_EFFECT_TYPE] = static_cast<WORD>(nEffectType);
    anBlock[INIT_WORD_PARAMETER] = static_cast<WORD>(nParameter);
    anBlock[INIT_WORD_FORMAT] = nFormat;
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}
