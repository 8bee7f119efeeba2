/*
 * Hands each operation of the T1 DL device to the framer that VdFalcHostOf finds for it, and falls
 * back to the VdT1DlBitAccess base when there is none.
 */
#include "Sys/DeviceCore/VdFalcT1DlBitAccess.h"

#include "Sys/DeviceCore/VdFalcHost.h"

const VdClassInfo VdFalcT1DlBitAccess::s_ClassInfo = {"VdFalcT1DlBitAccess", &VdFalcT1DlBitAccess::Create,
                                                      &VdT1DlBitAccess::s_ClassInfo, 0};

VdDevice* VdFalcT1DlBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcT1DlBitAccess>(pParent);
}

const VdClassInfo* VdFalcT1DlBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdFalcT1DlBitAccess::OnEnable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    // With a host the base OnEnable does not run, so the framer's refusal outside T1 mode is the
    // device's answer.
    return pFalc != nullptr ? pFalc->EnableT1DlBitAccess() : VdT1DlBitAccess::OnEnable();
}

ZorRc VdFalcT1DlBitAccess::OnDisable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->DisableT1DlBitAccess() : VdT1DlBitAccess::OnDisable();
}

ZorRc VdFalcT1DlBitAccess::SetDlBitData(DWORD nValue)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    // Success means the value is stored for sending; ZOR_T1E1_EVENT_DL_BITS_SENT tells when it was
    // written out.
    return pFalc != nullptr ? pFalc->SetT1DlBits(nValue) : VdT1DlBitAccess::SetDlBitData(nValue);
}
