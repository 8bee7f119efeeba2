// VdHdlcDevice: what every HDLC receiver and sender shares, whatever hosts it: the frame check
// sequence of ISO/IEC 3309 and X.25 (FCS-16).
#pragma once

#include "Sys/Core/VdLogicalDevice.h"

class VdHdlcDevice : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;

    // The reflected CRC (polynomial 0x8408) over the octets, started from nInitial, complemented.
    static WORD CalcFcs16(WORD nInitial, const BYTE* pData, DWORD cbData);
};
