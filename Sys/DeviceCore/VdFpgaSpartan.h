// VdFpgaSpartan: a Spartan FPGA's place in the device tree. Its own hardware type lets a board
// register a reset or interrupt bit for it; everything else is the hardware base's default (no
// registers, attributes, requests or configuration code of its own).
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdFpgaSpartan : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFpgaSpartan() = default;
    ~VdFpgaSpartan() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetHwDeviceType() const override;
    ZorRc OnInit() override;
};
