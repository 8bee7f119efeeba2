// VdE1ABCDBitAccess: the E1 CAS ABCD bits of the 30 speech channels, as four masks A, B, C, D
// (bit n channel n + 1) or one channel's nibble (A in bit 3). The requests live here; a host
// class implements the access operations.
#pragma once

#include "Sys/LogicalDevices/VdT1E1BitAccess.h"

class VdE1ABCDBitAccess : public VdT1E1BitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Appended operations, in slot order ------------------------------------------------
    /* 1 */ virtual ZorRc SetABCDBitData(const DWORD* pBlock);
    /* 2 */ virtual ZorRc GetABCDBitData(DWORD* pBlock);
    /* 3 */ virtual ZorRc SetChannelizedABCDBitData(LONG nChannel, BYTE nNibble);
    /* 4 */ virtual ZorRc GetChannelizedABCDBitData(LONG nChannel, BYTE* pnNibble);
};
