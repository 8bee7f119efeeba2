// VdT1E1BitAccess: the common base of the signalling-bit access devices. A bit-access device
// speaks for its host framer: its event and reason texts are the host's.
#pragma once

#include "Sys/Core/VdLogicalDevice.h"

class VdT1E1BitAccess : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
};
