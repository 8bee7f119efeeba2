// VdT1DlBitAccess: the T1 data-link bits: a value handed to the host for its next transmission.
// The request lives here; a host class implements the access operation.
#pragma once

#include "Sys/LogicalDevices/VdT1E1BitAccess.h"

class VdT1DlBitAccess : public VdT1E1BitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Appended operations, in slot order ------------------------------------------------
    /* 1 */ virtual ZorRc SetDlBitData(DWORD nValue);
};
