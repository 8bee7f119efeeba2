/*
 * Answers the four E1 ABCD bit requests by passing their fields to virtual operations, whose
 * versions here return only a not-implemented result. OnIoControl looks the code up in the size
 * table, and the row index then selects the operation. Codes outside the table go to the base
 * class, and a wrong size is rejected before any field is read.
 */
#include "Sys/LogicalDevices/VdE1ABCDBitAccess.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1BitIoctl.h>
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "Sys/LogicalDevices/VdBitAccessRequest.h"

namespace
{
// The rows must keep the case order of AnswerBlockForms, and the sizes follow from its offsets.
// Set block reads 16 octets from 20, so 36 in; get channel puts its nibble at 8 and the result at
// 10, so 14 out.
const VdBitAccessRequest::Sizes s_aRequests[] = {
    {ZORT1E1_IO_E1_SET_ABCD_BIT_DATA, 36, 12, "ZORT1E1_IO_E1_SET_ABCD_BIT_DATA"},
    {ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, 20, 28, "ZORT1E1_IO_E1_GET_ABCD_BIT_DATA"},
    {ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA, 26, 12, "ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA"},
    {ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA, 24, 14, "ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA"},
};
} // namespace

const VdClassInfo VdE1ABCDBitAccess::s_ClassInfo = {"VdE1ABCDBitAccess", &VdE1ABCDBitAccess::Create,
                                                    &VdT1E1BitAccess::s_ClassInfo, 0};

VdDevice* VdE1ABCDBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdE1ABCDBitAccess>(pParent);
}

const VdClassInfo* VdE1ABCDBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdE1ABCDBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_E1_ABCD_BIT_ACCESS;
}

LONG VdE1ABCDBitAccess::OnIoControl(OsaIrp* pIrp)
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
    // The member pointers name virtual functions, so the calls through them reach a derived
    // class's overrides.
    return request.AnswerBlockForms(
        iRow, this, &VdE1ABCDBitAccess::SetABCDBitData, &VdE1ABCDBitAccess::GetABCDBitData,
        &VdE1ABCDBitAccess::SetChannelizedABCDBitData, &VdE1ABCDBitAccess::GetChannelizedABCDBitData);
}

ZorRc VdE1ABCDBitAccess::SetABCDBitData(const DWORD* /*pBlock*/)
{
    return VD_RC_E1_ABCD_SET_NOT_IMPLEMENTED;
}

ZorRc VdE1ABCDBitAccess::GetABCDBitData(DWORD* /*pBlock*/)
{
    // The block stays untouched; AnswerBlockForms zeroed it, so the reply carries four zero words
    // beside this result.
    return VD_RC_E1_ABCD_GET_NOT_IMPLEMENTED;
}

ZorRc VdE1ABCDBitAccess::SetChannelizedABCDBitData(LONG /*nChannel*/, BYTE /*nNibble*/)
{
    return VD_RC_E1_ABCD_SET_CHANNEL_NOT_IMPLEMENTED;
}

ZorRc VdE1ABCDBitAccess::GetChannelizedABCDBitData(LONG /*nChannel*/, BYTE* /*pnNibble*/)
{
    return VD_RC_E1_ABCD_GET_CHANNEL_NOT_IMPLEMENTED;
}
