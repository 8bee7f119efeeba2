// VdE1SBitAccess: the E1 spare bits Sa4-Sa8 (index 0-4, one octet each) and the two Si bits.
// The requests live here; a host class implements the access operations.
#pragma once

#include "Sys/LogicalDevices/VdT1E1BitAccess.h"

class VdE1SBitAccess : public VdT1E1BitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Appended operations, in slot order ------------------------------------------------
    /* 1 */ virtual ZorRc GetSaBit(LONG nIndex, BYTE* pnValue);
    /* 2 */ virtual ZorRc SetSaBit(LONG nIndex, BYTE nValue);
    /* 3 */ virtual ZorRc GetSiBit(BYTE* pnSi1, BYTE* pnSi2);
    /* 4 */ virtual ZorRc SetSiBit(BYTE nSi1, BYTE nSi2);
};
