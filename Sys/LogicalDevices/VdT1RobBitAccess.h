// VdT1RobBitAccess: the T1 robbed bits of the 24 channels, as four words A, B, C, D in the
// framer's register layout (top byte the letter number when read) or one channel's nibble.
// The requests live here; a host class implements the access operations.
#pragma once

#include "Sys/LogicalDevices/VdT1E1BitAccess.h"

class VdT1RobBitAccess : public VdT1E1BitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Appended operations, in slot order ------------------------------------------------
    /* 1 */ virtual ZorRc SetRobBitData(const DWORD* pBlock);
    /* 2 */ virtual ZorRc GetRobBitData(DWORD* pBlock);
    /* 3 */ virtual ZorRc SetChannelizedRobBitData(LONG nChannel, BYTE nNibble);
    /* 4 */ virtual ZorRc GetChannelizedRobBitData(LONG nChannel, BYTE* pnNibble);
};
