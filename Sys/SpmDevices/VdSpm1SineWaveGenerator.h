// VdSpm1SineWaveGenerator: the firmware's sine-wave generator, which feeds the pipe it is
// connected into with the sum of one to five sine waves. Each wave is a digital resonator given by
// its coefficient 32768 x cos(2 pi f / 8000) and two start values that set amplitude and phase;
// the driver passes the three words of each through unchanged.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the generator.
constexpr WORD VD_SPM1_SINEWAVE_GENERATOR_FUNCTION = 0x09;

// One resonator: coefficient and the two start values.
struct VdSineWaveComponent
{
    WORD nCoeff;
    WORD nInitialY1;
    WORD nInitialY2;
};
constexpr DWORD VD_SINEWAVE_MAX_COMPONENTS = 5;

class VdSpm1SineWaveGenerator : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1SineWaveGenerator();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the first coSineWaveData components (1-5), the count, the parameter and the format.
    ZorRc SineWaveGeneratorInit(DWORD nDataFormat, const VdSineWaveComponent* pComponents,
                                LONG coSineWaveData, DWORD nParameter);
};
