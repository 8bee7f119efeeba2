// VdFalcT1DlBitAccess: the T1 DL bits on a framer. The value goes to the host framer, which sends
// it with its frame format's registers; the framer's DL access is on from after the device
// started working until before it stops.
#pragma once

#include "Sys/LogicalDevices/VdT1DlBitAccess.h"

class VdFalcT1DlBitAccess : public VdT1DlBitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc SetDlBitData(DWORD nValue) override;
};
