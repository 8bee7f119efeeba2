// VdFalcHdlcReceiver: the framer's HDLC receiver, hosted by a framer. A stand-in that
// carries the time-slot signalling pipe; the frames come with the HDLC device classes.
#pragma once

#include "Sys/DeviceCore/VdFalcHdlcDevice.h"

class VdFalcHdlcReceiver : public VdFalcHdlcDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
};
