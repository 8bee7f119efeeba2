// VdCodec: the device of a PCM codec on a board. Pipes end on the usable time slots of its first
// highway, whatever mask they ask for, and the application's companding-law request goes to the
// board, which holds the codec's control bits.
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdCodec : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdCodec() = default;
    ~VdCodec() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnInit() override;
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd) override;
};
