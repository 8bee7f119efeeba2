// VdFalcE1SBitAccess: the E1 Sa and Si bits, hosted by a framer. A stand-in that switches the framer's
// access with its enable and disable and carries the framer's events; the device's requests come
// with the signalling-bit device classes.
#pragma once

#include "Sys/DeviceCore/VdFalcBitAccessDevice.h"

class VdFalcE1SBitAccess : public VdFalcBitAccessDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalcE1SBitAccess();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
};
