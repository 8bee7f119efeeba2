/*
 * Passes the Sa and Si bit operations of a logical device on to its host framer, with the base
 * class as the fallback when there is none. Enable and disable set the device state first and then
 * return what the framer answers. The getters go through DWORD locals because the framer's outputs
 * are wider than the caller's bytes.
 */
#include "Sys/DeviceCore/VdFalcE1SBitAccess.h"

#include "Sys/DeviceCore/VdFalcHost.h"

const VdClassInfo VdFalcE1SBitAccess::s_ClassInfo = {"VdFalcE1SBitAccess", &VdFalcE1SBitAccess::Create,
                                                     &VdE1SBitAccess::s_ClassInfo, 0};

VdDevice* VdFalcE1SBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcE1SBitAccess>(pParent);
}

const VdClassInfo* VdFalcE1SBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

// A refusal of the framer fails the enable; the state word keeps the value set here.
ZorRc VdFalcE1SBitAccess::OnSyncEnable(DWORD nArgument)
{
    SetState(ZOR_DEVICE_WORKING);
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->EnableE1SBitAccess() : VdE1SBitAccess::OnSyncEnable(nArgument);
}

ZorRc VdFalcE1SBitAccess::OnSyncDisable(DWORD nArgument)
{
    // As with enabling, the state is not taken back if the framer refuses: the device stays
    // stopped and the caller gets the failure.
    SetState(ZOR_DEVICE_STOPPED);
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->DisableE1SBitAccess() : VdE1SBitAccess::OnSyncDisable(nArgument);
}

ZorRc VdFalcE1SBitAccess::GetSaBit(LONG nIndex, BYTE* pnValue)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    if (pFalc == nullptr)
    {
        return VdE1SBitAccess::GetSaBit(nIndex, pnValue);
    }
    // Starts at 0, so the caller's byte becomes 0 when the framer refuses the call.
    DWORD nValue = 0;
    // A negative index turns into a large unsigned one and fails the framer's index check.
    ZorRc rc = pFalc->GetE1SaBit(static_cast<DWORD>(nIndex), &nValue);
    *pnValue = static_cast<BYTE>(nValue);
    return rc;
}

ZorRc VdFalcE1SBitAccess::SetSaBit(LONG nIndex, BYTE nValue)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->SetE1SaBit(static_cast<DWORD>(nIndex), nValue)
                            : VdE1SBitAccess::SetSaBit(nIndex, nValue);
}

ZorRc VdFalcE1SBitAccess::GetSiBit(BYTE* pnSi1, BYTE* pnSi2)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    if (pFalc == nullptr)
    {
        return VdE1SBitAccess::GetSiBit(pnSi1, pnSi2);
    }
    // Both start at 0 because the framer leaves them alone when it is not in E1 mode; the caller
    // then reads 0 for both.
    DWORD nSi1 = 0;
    DWORD nSi2 = 0;
    ZorRc rc = pFalc->GetE1SiBits(&nSi1, &nSi2);
    *pnSi1 = static_cast<BYTE>(nSi1);
    *pnSi2 = static_cast<BYTE>(nSi2);
    return rc;
}

ZorRc VdFalcE1SBitAccess::SetSiBit(BYTE nSi1, BYTE nSi2)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    // The framer treats each value as a flag: any nonzero byte sets the bit.
    return pFalc != nullptr ? pFalc->SetE1SiBits(nSi1, nSi2) : VdE1SBitAccess::SetSiBit(nSi1, nSi2);
}
