// VdSpm1DtmfDialer: the firmware's DTMF dialler, which plays a string of up to 32 digits into
// the pipe that the device feeds and reports when it has been played. One string at a time.
#pragma once

#include "Sys/SpmDevices/VdSpmDialer.h"

// The firmware function code of the dialler.
constexpr WORD VD_SPM1_DTMF_DIALER_FUNCTION = 0x04;

class VdSpm1DtmfDialer : public VdSpmDialer
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1DtmfDialer();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;

    // The data format and the three dialling parameters (their low 16 bits are sent).
    ZorRc DtmfDiallerInit(DWORD nDataFormat, DWORD nParam1, DWORD nParam2, DWORD nParam3);
    // Plays nCount characters of pszDigits; the completion event carries nTag.
    ZorRc DtmfDial(const BYTE* pDigits, DWORD nCount, LONG nTag) { return Dial(pDigits, nCount, nTag); }

protected:
    ZorRc TakeInit(OsaIrp* pIrp) override;
};
