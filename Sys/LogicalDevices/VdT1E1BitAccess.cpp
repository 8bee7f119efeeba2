/*
 * Gives the signalling-bit devices a common class record and lets them borrow the event and result
 * texts of their parent. Both text methods ask the parent first and use the logical-device texts
 * only when there is no parent; a failure from the parent is returned as it is, with no second try
 * in the base class.
 */
#include "Sys/LogicalDevices/VdT1E1BitAccess.h"

const VdClassInfo VdT1E1BitAccess::s_ClassInfo = {"VdT1E1BitAccess", &VdT1E1BitAccess::Create,
                                                  &VdLogicalDevice::s_ClassInfo, 0};

VdDevice* VdT1E1BitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdT1E1BitAccess>(pParent);
}

const VdClassInfo* VdT1E1BitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdT1E1BitAccess::EventCode2String(LONG nEventCode, const char** ppszText)
{
    VdDevice* pHost = GetParent();
    return pHost != nullptr ? pHost->EventCode2String(nEventCode, ppszText)
                            : VdLogicalDevice::EventCode2String(nEventCode, ppszText);
}

ZorRc VdT1E1BitAccess::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                         const char** ppszText)
{
    VdDevice* pHost = GetParent();
    return pHost != nullptr ? pHost->ResultCode2String(bFailure, nReserved, rcReason, ppszText)
                            : VdLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}
