/*
 * Ties the enabling of a signalling-bit device to a pair of switch methods on the framer that is
 * its parent. The constructor takes the two methods and a flag, and the flag decides whether they
 * run in the OnSync pair or in the OnEnable and OnDisable pair, never in both. Enabling runs the
 * base class first and then the switch; disabling runs them the other way round. The parent is
 * looked up anew at each call.
 */
#include "Sys/DeviceCore/VdFalcBitAccessDevice.h"

#include "Sys/DeviceCore/VdFalc.h"

// The null stands where the concrete classes name their Create function.
const VdClassInfo VdFalcBitAccessDevice::s_ClassInfo = {"VdFalcBitAccessDevice", nullptr,
                                                        &VdLogicalDevice::s_ClassInfo, 0};

VdFalcBitAccessDevice::VdFalcBitAccessDevice(HostSwitch pfnOn, HostSwitch pfnOff, bool bSynchronised)
    : m_pfnOn(pfnOn), m_pfnOff(pfnOff), m_bSynchronised(bSynchronised)
{
}

const VdClassInfo* VdFalcBitAccessDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

VdFalc* VdFalcBitAccessDevice::GetFalc() const
{
    // The cast checks the class of the parent, so a parent of another kind gives null instead of a
    // wrong pointer.
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, GetParent()));
}

ZorRc VdFalcBitAccessDevice::EventCode2String(LONG nEventCode, const char** ppszText)
{
    VdFalc* pFalc = GetFalc();
    return pFalc != nullptr ? pFalc->EventCode2String(nEventCode, ppszText)
                            : VdLogicalDevice::EventCode2String(nEventCode, ppszText);
}

ZorRc VdFalcBitAccessDevice::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                               const char** ppszText)
{
    VdFalc* pFalc = GetFalc();
    return pFalc != nullptr ? pFalc->ResultCode2String(bFailure, nReserved, rcReason, ppszText)
                            : VdLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

// Without a framer there is nothing to switch, which counts as success.
ZorRc VdFalcBitAccessDevice::Switch(HostSwitch pfnSwitch) const
{
    VdFalc* pFalc = GetFalc();
    return pFalc != nullptr ? (pFalc->*pfnSwitch)() : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdFalcBitAccessDevice::OnSyncEnable(DWORD nArgument)
{
    ZorRc rc = VdLogicalDevice::OnSyncEnable(nArgument);
    // A failed base enable leaves the framer's access untouched.
    return ZOR_SUCCESS(rc) && m_bSynchronised ? Switch(m_pfnOn) : rc;
}

ZorRc VdFalcBitAccessDevice::OnSyncDisable(DWORD nArgument)
{
    // The base disable runs even if the switch fails; the caller gets the switch's result.
    ZorRc rc = m_bSynchronised ? Switch(m_pfnOff) : static_cast<ZorRc>(ZOR_S_OK);
    (void)VdLogicalDevice::OnSyncDisable(nArgument);
    return rc;
}

ZorRc VdFalcBitAccessDevice::OnEnable()
{
    ZorRc rc = VdLogicalDevice::OnEnable();
    return ZOR_SUCCESS(rc) && !m_bSynchronised ? Switch(m_pfnOn) : rc;
}

ZorRc VdFalcBitAccessDevice::OnDisable()
{
    ZorRc rc = m_bSynchronised ? static_cast<ZorRc>(ZOR_S_OK) : Switch(m_pfnOff);
    (void)VdLogicalDevice::OnDisable();
    return rc;
}
