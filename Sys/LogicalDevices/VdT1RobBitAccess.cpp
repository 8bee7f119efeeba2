/*
 * Serves the four robbed-bit requests: set and get, for the whole block or for one channel.
 * OnIoControl matches a request against the size table, leaves unknown ones to the base class,
 * rejects wrong sizes and hands the rest to AnswerBlockForms with the four access methods. Those
 * methods only return not-implemented codes here, a separate one for each, until a host class
 * overrides them.
 */
#include "Sys/LogicalDevices/VdT1RobBitAccess.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1BitIoctl.h>
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "Sys/LogicalDevices/VdBitAccessRequest.h"

namespace
{
// The block rows differ by the 16 bytes of four 32-bit words: 36 - 20 in the first size, 28 - 12
// in the second.
const VdBitAccessRequest::Sizes s_aRequests[] = {
    {ZORT1E1_IO_T1_SET_ROB_BIT_DATA, 36, 12, "ZORT1E1_IO_T1_SET_ROB_BIT_DATA"},
    {ZORT1E1_IO_T1_GET_ROB_BIT_DATA, 20, 28, "ZORT1E1_IO_T1_GET_ROB_BIT_DATA"},
    {ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA, 26, 12, "ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA"},
    {ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, 24, 14, "ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA"},
};
} // namespace

const VdClassInfo VdT1RobBitAccess::s_ClassInfo = {"VdT1RobBitAccess", &VdT1RobBitAccess::Create,
                                                   &VdT1E1BitAccess::s_ClassInfo, 0};

VdDevice* VdT1RobBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdT1RobBitAccess>(pParent);
}

const VdClassInfo* VdT1RobBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdT1RobBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_T1_ROB_BIT_ACCESS;
}

LONG VdT1RobBitAccess::OnIoControl(OsaIrp* pIrp)
{
    VdBitAccessRequest request(pIrp);
    const LONG iRow = request.Select(s_aRequests);
    if (iRow == VdBitAccessRequest::NOT_MINE)
    {
        return VdT1E1BitAccess::OnIoControl(pIrp);
    }
    if (iRow == VdBitAccessRequest::WRONG_SIZE)
    {
        return request.RejectSize();
    }
    // The methods are listed in the order of the table rows (set block, get block, set channel,
    // get channel), and iRow travels with them. Reordering one list means reordering the other.
    return request.AnswerBlockForms(
        iRow, this, &VdT1RobBitAccess::SetRobBitData, &VdT1RobBitAccess::GetRobBitData,
        &VdT1RobBitAccess::SetChannelizedRobBitData, &VdT1RobBitAccess::GetChannelizedRobBitData);
}

ZorRc VdT1RobBitAccess::SetRobBitData(const DWORD* /*pBlock*/)
{
    return VD_RC_T1_ROB_SET_NOT_IMPLEMENTED;
}

ZorRc VdT1RobBitAccess::GetRobBitData(DWORD* /*pBlock*/)
{
    return VD_RC_T1_ROB_GET_NOT_IMPLEMENTED;
}

ZorRc VdT1RobBitAccess::SetChannelizedRobBitData(LONG /*nChannel*/, BYTE /*nNibble*/)
{
    return VD_RC_T1_ROB_SET_CHANNEL_NOT_IMPLEMENTED;
}

ZorRc VdT1RobBitAccess::GetChannelizedRobBitData(LONG /*nChannel*/, BYTE* /*pnNibble*/)
{
    return VD_RC_T1_ROB_GET_CHANNEL_NOT_IMPLEMENTED;
}
