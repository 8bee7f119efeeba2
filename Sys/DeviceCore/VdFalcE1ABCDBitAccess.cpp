/*
 * Passes the E1 ABCD bit operations of a logical device on to the framer that hosts it, and falls
 * back to the base class when there is no such framer. The synchronised steps only change the
 * device state; the framer is switched in OnEnable and OnDisable. The bits themselves are kept by
 * the framer, not here.
 */
#include "Sys/DeviceCore/VdFalcE1ABCDBitAccess.h"

#include "Sys/DeviceCore/VdFalcHost.h"

const VdClassInfo VdFalcE1ABCDBitAccess::s_ClassInfo = {
    "VdFalcE1ABCDBitAccess", &VdFalcE1ABCDBitAccess::Create, &VdE1ABCDBitAccess::s_ClassInfo, 0};

VdDevice* VdFalcE1ABCDBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcE1ABCDBitAccess>(pParent);
}

const VdClassInfo* VdFalcE1ABCDBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

// Neither the base class nor the framer is called here, so this step cannot fail.
ZorRc VdFalcE1ABCDBitAccess::OnSyncEnable(DWORD /*nArgument*/)
{
    SetState(ZOR_DEVICE_WORKING);
    return ZOR_S_OK;
}

ZorRc VdFalcE1ABCDBitAccess::OnSyncDisable(DWORD /*nArgument*/)
{
    SetState(ZOR_DEVICE_STOPPED);
    return ZOR_S_OK;
}

ZorRc VdFalcE1ABCDBitAccess::OnEnable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    // With a host, the framer's result is the whole result: the base OnEnable is not run as well.
    return pFalc != nullptr ? pFalc->ABCDBitAccessEnable() : VdE1ABCDBitAccess::OnEnable();
}

ZorRc VdFalcE1ABCDBitAccess::OnDisable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->ABCDBitAccessDisable() : VdE1ABCDBitAccess::OnDisable();
}

ZorRc VdFalcE1ABCDBitAccess::SetABCDBitData(const DWORD* pBlock)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->SetABCDBitData(pBlock) : VdE1ABCDBitAccess::SetABCDBitData(pBlock);
}

ZorRc VdFalcE1ABCDBitAccess::GetABCDBitData(DWORD* pBlock)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->GetABCDBitData(pBlock) : VdE1ABCDBitAccess::GetABCDBitData(pBlock);
}

ZorRc VdFalcE1ABCDBitAccess::SetChannelizedABCDBitData(LONG nChannel, BYTE nNibble)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    // A negative channel becomes a very large unsigned number, which the framer's check for its
    // channel range refuses.
    return pFalc != nullptr ? pFalc->SetChannelizedABCDBitData(static_cast<DWORD>(nChannel), nNibble)
                            : VdE1ABCDBitAccess::SetChannelizedABCDBitData(nChannel, nNibble);
}

ZorRc VdFalcE1ABCDBitAccess::GetChannelizedABCDBitData(LONG nChannel, BYTE* pnNibble)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    if (pFalc == nullptr)
    {
        return VdE1ABCDBitAccess::GetChannelizedABCDBitData(nChannel, pnNibble);
    }
    // The framer writes a DWORD but the caller has room for a BYTE, hence the local. It starts at
    // 0, so a refused call stores 0 in the caller's byte.
    DWORD nNibble = 0;
    ZorRc rc = pFalc->GetChannelizedABCDBitData(static_cast<DWORD>(nChannel), &nNibble);
    *pnNibble = static_cast<BYTE>(nNibble);
    return rc;
}
