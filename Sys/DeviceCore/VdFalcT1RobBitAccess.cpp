/*
 * Routes the T1 robbed-bit device to its host framer, looked up afresh through VdFalcHostOf on
 * each call, with the VdT1RobBitAccess base as the fallback when there is no host. The block calls
 * and the channelized calls exclude each other: the framer's m_bChannelizedAccess decides which
 * pair it accepts, and both pairs need OnEnable first.
 */
#include "Sys/DeviceCore/VdFalcT1RobBitAccess.h"

#include "Sys/DeviceCore/VdFalcHost.h"

const VdClassInfo VdFalcT1RobBitAccess::s_ClassInfo = {"VdFalcT1RobBitAccess", &VdFalcT1RobBitAccess::Create,
                                                       &VdT1RobBitAccess::s_ClassInfo, 0};

VdDevice* VdFalcT1RobBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcT1RobBitAccess>(pParent);
}

const VdClassInfo* VdFalcT1RobBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdFalcT1RobBitAccess::OnEnable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->BitRobAccessEnable() : VdT1RobBitAccess::OnEnable();
}

ZorRc VdFalcT1RobBitAccess::OnDisable()
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->BitRobAccessDisable() : VdT1RobBitAccess::OnDisable();
}

ZorRc VdFalcT1RobBitAccess::SetRobBitData(const DWORD* pBlock)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->SetBitRobData(pBlock) : VdT1RobBitAccess::SetRobBitData(pBlock);
}

ZorRc VdFalcT1RobBitAccess::GetRobBitData(DWORD* pBlock)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->GetBitRobData(pBlock) : VdT1RobBitAccess::GetRobBitData(pBlock);
}

ZorRc VdFalcT1RobBitAccess::SetChannelizedRobBitData(LONG nChannel, BYTE nNibble)
{
    // A negative channel turns into a huge DWORD in the cast, so the framer's 1 to FA_T1_CHANNELS
    // check refuses it like any other bad channel.
    VdFalc* pFalc = VdFalcHostOf(this);
    return pFalc != nullptr ? pFalc->SetChannelizedBitRobData(static_cast<DWORD>(nChannel), nNibble)
                            : VdT1RobBitAccess::SetChannelizedRobBitData(nChannel, nNibble);
}

ZorRc VdFalcT1RobBitAccess::GetChannelizedRobBitData(LONG nChannel, BYTE* pnNibble)
{
    VdFalc* pFalc = VdFalcHostOf(this);
    if (pFalc == nullptr)
    {
        return VdT1RobBitAccess::GetChannelizedRobBitData(nChannel, pnNibble);
    }
    // The framer writes a DWORD where the caller offers one byte. Starting at 0 gives the caller a
    // 0 nibble when the framer refuses or its read fails.
    DWORD nNibble = 0;
    ZorRc rc = pFalc->GetChannelizedBitRobData(static_cast<DWORD>(nChannel), &nNibble);
    *pnNibble = static_cast<BYTE>(nNibble);
    return rc;
}
