/*
 * Takes the device-control request that carries a T1 data-link value and passes requests it does
 * not know to VdT1E1BitAccess. OnIoControl sorts a request by the size table, then gives the value
 * to SetDlBitData, whose result completes the request. SetDlBitData only answers with a
 * not-implemented code here, so a working device needs an override.
 */
#include "Sys/LogicalDevices/VdT1DlBitAccess.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1BitIoctl.h>
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "Sys/LogicalDevices/VdBitAccessRequest.h"

namespace
{
const VdBitAccessRequest::Sizes s_aRequests[] = {
    {ZORT1E1_IO_T1_SET_DL_BIT_DATA, 24, 12, "ZORT1E1_IO_T1_SET_DL_BIT_DATA"},
};
} // namespace

const VdClassInfo VdT1DlBitAccess::s_ClassInfo = {"VdT1DlBitAccess", &VdT1DlBitAccess::Create,
                                                  &VdT1E1BitAccess::s_ClassInfo, 0};

VdDevice* VdT1DlBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdT1DlBitAccess>(pParent);
}

const VdClassInfo* VdT1DlBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdT1DlBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_T1_DL_BIT_ACCESS;
}

LONG VdT1DlBitAccess::OnIoControl(OsaIrp* pIrp)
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
    // The size check has to come first: the 32-bit word at 20 ends at 24, the first size in the
    // table row.
    return request.Complete(8, SetDlBitData(request.Word(20)));
}

ZorRc VdT1DlBitAccess::SetDlBitData(DWORD /*nValue*/)
{
    return VD_RC_T1_DL_SET_NOT_IMPLEMENTED;
}
