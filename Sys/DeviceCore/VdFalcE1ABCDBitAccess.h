// VdFalcE1ABCDBitAccess: the E1 CAS ABCD bits, hosted by a framer. A stand-in that switches the framer's
// access with its enable and disable and carries the framer's events; the device's requests come
// with the signalling-bit device classes.
#pragma once

#include "Sys/DeviceCore/VdFalcBitAccessDevice.h"

class VdFalcE1ABCDBitAccess : public VdFalcBitAccessDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalcE1ABCDBitAccess();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
};
