// VdSpm1MfDialer: the firmware's MF dialler, which plays up to 32 MF digits of the system of its
// init into the pipe that the device feeds. The init hands the firmware the oscillators'
// coefficients and initial values; one string at a time.
#pragma once

#include "Sys/SpmDevices/VdSpmDialer.h"

// The firmware function code of the dialler.
constexpr WORD VD_SPM1_MF_DIALER_FUNCTION = 0x14;
// The oscillators' amplitude.
constexpr LONG VD_MF_DIALER_TONE_LEVEL = 1024;

class VdSpm1MfDialer : public VdSpmDialer
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1MfDialer();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;

    // The system is stored even when refused, so that later dial strings fail as invalid.
    ZorRc MfDiallerInit(DWORD nDataFormat, LONG nMfSystem, DWORD nParam1, DWORD nParam2, DWORD nParam3);
    ZorRc MfDial(const BYTE* pDigits, DWORD nCount, LONG nTag) { return Dial(pDigits, nCount, nTag); }

    LONG m_nMfSystem;
    LONG m_nToneLevel;

protected:
    ZorRc TakeInit(OsaIrp* pIrp) override;
    void AfterReset() override { m_nToneLevel = VD_MF_DIALER_TONE_LEVEL; }
    LONG DialSetting() const override { return m_nMfSystem; }
};
