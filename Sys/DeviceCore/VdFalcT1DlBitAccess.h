// VdFalcT1DlBitAccess: the T1 DL bits, hosted by a framer. A stand-in that switches the framer's
// access with its enable and disable and carries the framer's events; the device's requests come
// with the signalling-bit device classes.
#pragma once

#include "Sys/DeviceCore/VdFalcBitAccessDevice.h"

class VdFalcT1DlBitAccess : public VdFalcBitAccessDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalcT1DlBitAccess();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
};
