// VdFalcT1RobBitAccess: the T1 robbed bits and TR08 states, hosted by a framer. A stand-in that switches the
// framer's access with its enable and disable and carries the framer's events; the device's requests come
// with the signalling-bit device classes.
#pragma once

#include "Sys/DeviceCore/VdFalcBitAccessDevice.h"

class VdFalcT1RobBitAccess : public VdFalcBitAccessDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalcT1RobBitAccess();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
};
