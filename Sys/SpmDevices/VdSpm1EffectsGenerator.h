// VdSpm1EffectsGenerator: the firmware's effects generator, which plays one of five built-in
// effects into the pipe it is connected into. The init block carries the preset parameters of
// the chosen effect only.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the generator.
constexpr WORD VD_SPM1_EFFECTS_GENERATOR_FUNCTION = 0x05;

class VdSpm1EffectsGenerator : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1EffectsGenerator();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the chosen effect's presets, the effect type (0-4), the parameter and the format.
    ZorRc ToneEffectsGeneratorInit(DWORD nDataFormat, DWORD nEffectType, DWORD nParameter);
};
