/*
 * Puts a codec device on top of VdHwDevice, adding one control request and its own way of
 * connecting pipes. A law request is checked for size, its law word is read from the packet, and
 * the register bus carries it out; the bus's result completes the request. A pipe connection
 * passes two argument checks, then gets a mask built from the availability map, and the base class
 * registers or unregisters it. The class keeps no fields of its own.
 */
#include "Sys/DeviceCore/VdCodec.h"

#include <stddef.h>
#include <string.h>

#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdCodecRc.h"
#include "Sys/DeviceCore/VdDspRequest.h"

namespace
{
constexpr DWORD CODEC_SET_LAW_REQUEST_CB = sizeof(ZorBrdCodecSetLawRequest);
// The law reply is measured with the set-clocks reply structure, so a change to that structure
// also changes the length accepted here.
constexpr DWORD CODEC_SET_LAW_REPLY_CB = sizeof(ZorBrdSetClocksReply);
constexpr DWORD CODEC_LAW_OFFSET = offsetof(ZorBrdCodecSetLawRequest, nLaw);
constexpr LONG CODEC_HIGHWAY_INDEX = 0;
} // namespace

const VdClassInfo VdCodec::s_ClassInfo = {"VdCodec", &VdCodec::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdCodec::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdCodec>(pParent);
}

VdCodec::~VdCodec() = default;

const VdClassInfo* VdCodec::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdCodec::GetApiDeviceType() const
{
    return ZOR_DEVICE_CODEC;
}

LONG VdCodec::GetHwDeviceType() const
{
    return VD_HW_TYPE_CODEC;
}

ZorRc VdCodec::OnInit()
{
    const ZorRc rc = VdHwDevice::OnInit();
    // Every success code of the base becomes plain ZOR_S_OK; a failure passes through unchanged.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

LONG VdCodec::OnIoControl(OsaIrp* pIrp)
{
    if (OsaIrpGetIoControlCode(pIrp) != ZORBRD_IO_CODEC_SET_LAW)
    {
        return VdHwDevice::OnIoControl(pIrp);
    }
    VdDspRequest request(pIrp);
    if (!request.HasSizes(CODEC_SET_LAW_REQUEST_CB, CODEC_SET_LAW_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const LONG nLaw = static_cast<LONG>(request.Word(CODEC_LAW_OFFSET));
    OSA_TRACE("ZORBRD_IO_CODEC_SET_LAW: eLaw = %d\n", (int)nLaw);
    return request.Complete(GetRegisterBus()->SetCodecLaw(nLaw));
}

// The pipe takes every usable time slot of the first highway: the requested highway and mask
// are not looked at.
ZorRc VdCodec::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG /*nHighway*/, const BYTE* /*pMask*/, DWORD cbMask)
{
    if (pPipe->GetCapacity() != VD_KBPS_PER_TIMESLOT)
    {
        return VD_RC_CODEC_PIPE_CAPACITY_NOT_SUPPORTED;
    }
    // Only the length is checked, so zero is accepted; a value with the top bit set counts as
    // negative and is refused.
    if (static_cast<LONG>(cbMask) < 0 || cbMask > VD_HIGHWAY_TIMESLOTS)
    {
        return VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID;
    }
    VdTimeslotMaskT aMask;
    memset(aMask, 0, sizeof(aMask));
    const BYTE* pAvailable = GetAvailabilityMap(CODEC_HIGHWAY_INDEX);
    for (DWORD i = 0; i < VD_HIGHWAY_TIMESLOTS; ++i)
    {
        // Free in the map becomes taken in the mask; slots in any other state keep the zero from
        // memset. Free, other, free gives taken, 0, taken.
        if (pAvailable[i] == VD_TIMESLOT_FREE)
        {
            aMask[i] = VD_TIMESLOT_TAKEN;
        }
    }
    // Without a highway the number is one that no highway has, which the registration refuses.
    return RegisterPipeConnection(pPipe, nEnd, GetHighwayNumber(CODEC_HIGHWAY_INDEX), aMask, sizeof(aMask));
}

ZorRc VdCodec::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    return UnregisterPipeConnection(pPipe, nEnd);
}
