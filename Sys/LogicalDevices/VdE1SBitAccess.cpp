/*
 * Answers the E1 Sa and Si bit requests, decoding the fields itself instead of using the shared
 * block forms. OnIoControl selects a table row, calls the matching virtual operation and puts its
 * outputs before the result word. The operations here return only not-implemented results until a
 * derived class overrides them; foreign codes go to the base class.
 */
#include "Sys/LogicalDevices/VdE1SBitAccess.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1BitIoctl.h>
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "Sys/LogicalDevices/VdBitAccessRequest.h"

namespace
{
// The values are row indexes of s_aRequests, so both lists must change together.
enum SRequest : LONG
{
    GET_SA,
    SET_SA,
    GET_SI,
    SET_SI,
};

// Each size ends just after the last field: get Sa reads its index word at 20, so 24 in, and puts
// the result at 12, so 16 out.
const VdBitAccessRequest::Sizes s_aRequests[] = {
    {ZORT1E1_IO_E1_GET_SA_BIT, 24, 16, "ZORT1E1_IO_E1_GET_SA_BIT"},
    {ZORT1E1_IO_E1_SET_SA_BIT, 26, 12, "ZORT1E1_IO_E1_SET_SA_BIT"},
    {ZORT1E1_IO_E1_GET_SI_BIT, 20, 14, "ZORT1E1_IO_E1_GET_SI_BIT"},
    {ZORT1E1_IO_E1_SET_SI_BIT, 22, 12, "ZORT1E1_IO_E1_SET_SI_BIT"},
};
} // namespace

const VdClassInfo VdE1SBitAccess::s_ClassInfo = {"VdE1SBitAccess", &VdE1SBitAccess::Create,
                                                 &VdT1E1BitAccess::s_ClassInfo, 0};

VdDevice* VdE1SBitAccess::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdE1SBitAccess>(pParent);
}

const VdClassInfo* VdE1SBitAccess::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdE1SBitAccess::GetApiDeviceType() const
{
    return ZOR_DEVICE_E1_S_BIT_ACCESS;
}

LONG VdE1SBitAccess::OnIoControl(OsaIrp* pIrp)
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
    // Zeroed so that a get operation which fails without setting its outputs still replies with
    // defined octets.
    BYTE nFirst = 0;
    BYTE nSecond = 0;
    ZorRc rc = ZOR_S_OK;
    switch (iRow)
    {
    case GET_SA:
        // The Sa byte has a word of its own in the reply.
        rc = GetSaBit(static_cast<LONG>(request.Word(20)), &nFirst);
        request.PutByte(8, nFirst);
        return request.Complete(12, rc);
    case SET_SA:
        return request.Complete(8, SetSaBit(static_cast<LONG>(request.Word(20)), request.Byte(24)));
    case GET_SI:
        // Two single octets at 8 and 9 put the result at 10, which is not word-aligned; the
        // bytewise writes allow that.
        rc = GetSiBit(&nFirst, &nSecond);
        request.PutByte(8, nFirst);
        request.PutByte(9, nSecond);
        return request.Complete(10, rc);
    // Both negative results of Select have returned above, so only the last row can arrive here.
    default: // SET_SI
        return request.Complete(8, SetSiBit(request.Byte(20), request.Byte(21)));
    }
}

ZorRc VdE1SBitAccess::GetSaBit(LONG /*nIndex*/, BYTE* /*pnValue*/)
{
    return VD_RC_E1_SA_GET_NOT_IMPLEMENTED;
}

ZorRc VdE1SBitAccess::SetSaBit(LONG /*nIndex*/, BYTE /*nValue*/)
{
    return VD_RC_E1_SA_SET_NOT_IMPLEMENTED;
}

ZorRc VdE1SBitAccess::GetSiBit(BYTE* /*pnSi1*/, BYTE* /*pnSi2*/)
{
    return VD_RC_E1_SI_GET_NOT_IMPLEMENTED;
}

ZorRc VdE1SBitAccess::SetSiBit(BYTE /*nSi1*/, BYTE /*nSi2*/)
{
    return VD_RC_E1_SI_SET_NOT_IMPLEMENTED;
}
