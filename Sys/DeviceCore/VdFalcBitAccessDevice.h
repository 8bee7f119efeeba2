// VdFalcBitAccessDevice: what the four signalling-bit devices that a framer hosts share. Their
// enable and disable switch their kind of bit access on the host framer on and off (the Sa-bit
// device in the interrupt-synchronised part, the others after it), the framer posts their
// events on them, and their event and reason texts are the framer's.
#pragma once

#include "Sys/Core/VdLogicalDevice.h"

class VdFalc;

class VdFalcBitAccessDevice : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;

    // The host framer, null when the parent is none.
    VdFalc* GetFalc() const;

protected:
    typedef ZorRc (VdFalc::*HostSwitch)();
    VdFalcBitAccessDevice(HostSwitch pfnOn, HostSwitch pfnOff, bool bSynchronised);

private:
    ZorRc Switch(HostSwitch pfnSwitch) const;

    HostSwitch m_pfnOn;
    HostSwitch m_pfnOff;
    bool m_bSynchronised;
};
