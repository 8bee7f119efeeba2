// VdFalcE1ABCDBitAccess: the E1 CAS ABCD bits on a framer. Each access operation is one call of
// the host framer; the framer's access is on from after the device started working until
// before it stops.
#pragma once

#include "Sys/LogicalDevices/VdE1ABCDBitAccess.h"

class VdFalcE1ABCDBitAccess : public VdE1ABCDBitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc SetABCDBitData(const DWORD* pBlock) override;
    ZorRc GetABCDBitData(DWORD* pBlock) override;
    ZorRc SetChannelizedABCDBitData(LONG nChannel, BYTE nNibble) override;
    ZorRc GetChannelizedABCDBitData(LONG nChannel, BYTE* pnNibble) override;
};
