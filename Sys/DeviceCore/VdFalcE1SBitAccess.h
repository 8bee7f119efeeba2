// VdFalcE1SBitAccess: the E1 Sa and Si bits on a framer. Each access operation is one call of the
// host framer; the framer's Sa access is switched inside the part of enable and disable that is
// synchronised with the board's interrupt service, after the device's state word is set.
#pragma once

#include "Sys/LogicalDevices/VdE1SBitAccess.h"

class VdFalcE1SBitAccess : public VdE1SBitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc GetSaBit(LONG nIndex, BYTE* pnValue) override;
    ZorRc SetSaBit(LONG nIndex, BYTE nValue) override;
    ZorRc GetSiBit(BYTE* pnSi1, BYTE* pnSi2) override;
    ZorRc SetSiBit(BYTE nSi1, BYTE nSi2) override;
};
