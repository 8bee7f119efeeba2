// VdFalcT1RobBitAccess: the T1 robbed bits on a framer. Each access operation is one call of the
// host framer (the block read is the framer's virtual one); the framer's access is on from after
// the device started working until before it stops.
#pragma once

#include "Sys/LogicalDevices/VdT1RobBitAccess.h"

class VdFalcT1RobBitAccess : public VdT1RobBitAccess
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc SetRobBitData(const DWORD* pBlock) override;
    ZorRc GetRobBitData(DWORD* pBlock) override;
    ZorRc SetChannelizedRobBitData(LONG nChannel, BYTE nNibble) override;
    ZorRc GetChannelizedRobBitData(LONG nChannel, BYTE* pnNibble) override;
};
