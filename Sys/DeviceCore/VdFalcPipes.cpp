// VdFalc: the framer in the connection model. Pipes on its two highways (the line's time slots
// on the first, the HDLC time-slot signalling on the second), the idle code in the transmit time
// slots that no pipe feeds, the six logical devices it hosts, and the HDLC time-slot signalling
// between a pipe and its HDLC receiver or sender.
#include <string.h>

#include <ZorDeviceTypes.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdClassInfo.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcE1ABCDBitAccess.h"
#include "Sys/DeviceCore/VdFalcE1SBitAccess.h"
#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "Sys/DeviceCore/VdFalcT1DlBitAccess.h"
#include "Sys/DeviceCore/VdFalcT1RobBitAccess.h"

namespace
{
// Ties the framer to pipes and to its own logical devices. ConnectPipe checks a time-slot mask and
// registers the pipe end on one of the two highways; enabling or disabling that end then moves its
// transmit slots out of or into m_abIdleMask. CreateLogicalDevice fills one entry of
// m_aLogicalDevices per device kind, and an HDLC device must stand there before
// ConnectLogicalDevice can join it to a pipe. That join programs the time-slot selection registers
// from the mask of the pipe's end and records the pipe in the HDLC device, where DisconnectPipe
// later looks for it.
constexpr LONG FIRST_HIGHWAY_INDEX = 0;
constexpr LONG SECOND_HIGHWAY_INDEX = 1;
// Also the number of bits in four 8-bit selection registers: slots 0-31 divided by 8 give
// registers 0-3.
constexpr DWORD LINE_TIMESLOTS = 32;

// One row joins the number a caller asks for, the slot that holds the device, and the class that
// is instantiated.
struct HostedType
{
    LONG m_nDeviceType;
    VdFalcLogicalSlot m_eSlot;
    const VdClassInfo* m_pClassInfo;
};

// The table is read in two directions: CreateLogicalDevice searches by type number, SlotOf by
// class. SlotOf takes the first row whose class matches, so a class derived from another row's
// class would have to stand before it.
const HostedType HOSTED_TYPES[] = {
    {ZOR_DEVICE_HDLC_SENDER, FA_SLOT_HDLC_SENDER, &VdFalcHdlcSender::s_ClassInfo},
    {ZOR_DEVICE_HDLC_RECEIVER, FA_SLOT_HDLC_RECEIVER, &VdFalcHdlcReceiver::s_ClassInfo},
    {ZOR_DEVICE_T1_ROB_BIT_ACCESS, FA_SLOT_T1_ROB_BITS, &VdFalcT1RobBitAccess::s_ClassInfo},
    {ZOR_DEVICE_E1_S_BIT_ACCESS, FA_SLOT_E1_SA_BITS, &VdFalcE1SBitAccess::s_ClassInfo},
    {ZOR_DEVICE_E1_ABCD_BIT_ACCESS, FA_SLOT_E1_ABCD_BITS, &VdFalcE1ABCDBitAccess::s_ClassInfo},
    {ZOR_DEVICE_T1_DL_BIT_ACCESS, FA_SLOT_T1_DL_BITS, &VdFalcT1DlBitAccess::s_ClassInfo},
};

// The static_cast relies on DynamicCast having checked the class. Callers use a null result as the
// answer "not a pipe".
VdPipe* AsPipe(VdDevice* pDevice)
{
    return static_cast<VdPipe*>(VdDevice::DynamicCast(&VdPipe::s_ClassInfo, pDevice));
}

VdFalcHdlcDevice* AsHdlcDevice(VdDevice* pDevice)
{
    return VdFalcHdlcDevice::From(pDevice);
}

// The time-slot selection registers (RTR1-RTR4 or TTR1-TTR4) cleared, then the bits of the
// map's time slots 0-31 set.
void SelectTimeslots(VdFalc* pFalc, DWORD faFirst, const BYTE* pMap)
{
    // Without this clearing, the slots of a pipe connected earlier would stay selected, because
    // the loop below only adds bits.
    for (DWORD i = 0; i < FA_ICB_REGISTERS; ++i)
    {
        (void)pFalc->WriteReg8(faFirst + i, 0x00);
    }
    for (DWORD nSlot = 0; nSlot < LINE_TIMESLOTS; ++nSlot)
    {
        // Slot 0 is the top bit of the first register. Slot 9 gives register faFirst + 1 (9 / 8)
        // and bit 0x40 (0x80 >> 1). The slot number is used as it stands, without the T1 shift
        // that the idle mask has.
        if (pMap[nSlot] != 0)
        {
            (void)pFalc->SetBitReg8(faFirst + nSlot / 8, static_cast<BYTE>(0x80u >> (nSlot % 8)));
        }
    }
}
} // namespace

// --- Pipes -------------------------------------------------------------------------------------------

ZorRc VdFalc::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    // Both 0 and -1 mean the first highway; any other value means the second.
    const bool bSecond = nHighway != 0 && nHighway != -1;
    const LONG nSelected = GetHighwayNumber(bSecond ? SECOND_HIGHWAY_INDEX : FIRST_HIGHWAY_INDEX);
    LONG nIndex = 0;
    // The highway's number is what pipes are registered with, while its speed is looked up by
    // index, so both are needed here.
    ZorRc rc = GetHighwayIndex(nSelected, &nIndex);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The speed counts time slots: a speed of 32 makes 31 the last usable slot.
    const LONG nMaxTs = GetHighwaySpeed(nIndex) - 1;
    // The length has to be limited before the loop, which uses it to index both the caller's mask
    // and abMap.
    if (cbMask == 0 || cbMask > VD_HIGHWAY_TIMESLOTS || pMask == nullptr)
    {
        return VD_RC_FALC_PIPE_MASK_LENGTH;
    }
    // Slots beyond cbMask stay zero, so a short mask still yields a complete map.
    VdTimeslotMaskT abMap = {};
    for (DWORD i = 0; i < cbMask; ++i)
    {
        if (pMask[i] == 0)
        {
            continue;
        }
        // The HDLC selection registers hold one bit per time slot and cannot express part of a
        // slot, so a partial mask byte is refused on the second highway. The first highway accepts
        // it.
        if (bSecond && pMask[i] != VD_TIMESLOT_TAKEN)
        {
            OSA_TRACE(
                "Error Only multiples of 64kbit/s pipes are supported by the Falc HDLC Sender/Receiver\n");
            return VD_RC_FALC_PIPE_SUBCHANNEL;
        }
        // Only slots in use are held against the speed. A mask longer than the highway therefore
        // passes as long as its surplus bytes are zero.
        if (static_cast<LONG>(i) > nMaxTs)
        {
            OSA_TRACE("*** in ConnectPipe: i[%d] > maxTs[%d]\n", (int)i, (int)nMaxTs);
            return VD_RC_FALC_PIPE_TIMESLOT;
        }
        abMap[i] = pMask[i];
    }
    return RegisterPipeConnection(pPipe, nEnd, nSelected, abMap, sizeof(abMap));
}

// The signalling that uses this end goes first.
ZorRc VdFalc::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    // An HDLC device still joined to this pipe would keep its slots selected and its pointer to
    // the pipe after the end is gone, so the join is undone before the end is unregistered.
    VdChildIterator iterator;
    for (VdDevice* pChild = GetFirstChild(&iterator); pChild != nullptr; pChild = GetNextChild(&iterator))
    {
        VdFalcHdlcDevice* pHdlc = AsHdlcDevice(pChild);
        if (pHdlc == nullptr || !pHdlc->m_bSignallingConnected || pHdlc->m_pSignallingPipe != pPipe)
        {
            continue;
        }
        // The receiver depends on the pipe's to end and the sender on its from end, so closing one
        // end leaves the signalling on the other alone. The order of the arguments tells
        // DisconnectLogicalDevice which of the two is meant: pipe first for the receiver, pipe
        // second for the sender.
        if (nEnd == VD_PIPE_END_TO && pChild->IsKindOf(&VdFalcHdlcReceiver::s_ClassInfo))
        {
            (void)DisconnectLogicalDevice(pPipe, static_cast<DWORD>(-1), pChild, static_cast<DWORD>(-1));
        }
        else if (nEnd == VD_PIPE_END_FROM && pChild->IsKindOf(&VdFalcHdlcSender::s_ClassInfo))
        {
            (void)DisconnectLogicalDevice(pChild, static_cast<DWORD>(-1), pPipe, static_cast<DWORD>(-1));
        }
    }
    return UnregisterPipeConnection(pPipe, nEnd);
}

ZorRc VdFalc::EnablePipe(VdPipe* pPipe, DWORD nEnd)
{
    return MarkPipeTimeslots(pPipe, nEnd, true);
}

ZorRc VdFalc::DisablePipe(VdPipe* pPipe, DWORD nEnd)
{
    return MarkPipeTimeslots(pPipe, nEnd, false);
}

// The framer transmits what a pipe's to end brings on the line's highway, and what its HDLC
// sender gives to a pipe's from end on the signalling highway.
ZorRc VdFalc::MarkPipeTimeslots(VdPipe* pPipe, DWORD nEnd, bool bInUse)
{
    // This is the highway number that ConnectPipe registered, so it is compared with numbers and
    // not with the indexes 0 and 1.
    const LONG nHighway = pPipe->GetEndHighway(nEnd);
    const bool bLineTo = nEnd == VD_PIPE_END_TO && nHighway == GetHighwayNumber(FIRST_HIGHWAY_INDEX);
    const bool bSignallingFrom =
        nEnd == VD_PIPE_END_FROM && nHighway == GetHighwayNumber(SECOND_HIGHWAY_INDEX);
    // The other combinations of end and highway bring the framer nothing to transmit, so the idle
    // mask stays as it is and the call succeeds.
    if (!bLineTo && !bSignallingFrom)
    {
        return ZOR_S_OK;
    }
    const BYTE* pMap = pPipe->GetEndMaskBytes(nEnd);
    const bool bT1 = m_nLiMode == FA_LI_MODE_T1;
    // T1 runs over slots 1 to FA_T1_CHANNELS and skips slot 0. Every other line mode is handled as
    // E1, with slots 0-31.
    const DWORD nFirst = bT1 ? 1 : 0;
    const DWORD nLast = bT1 ? FA_T1_CHANNELS : LINE_TIMESLOTS - 1;
    // The mask is updated for all slots of the pipe first and then written to the chip once, after
    // the loop.
    for (DWORD nSlot = nFirst; nSlot <= nLast; ++nSlot)
    {
        if (pMap[nSlot] == 0)
        {
            continue;
        }
        // In T1 bit k of the mask stands for time slot k + 1.
        const DWORD nBit = bT1 ? nSlot - 1 : nSlot;
        // Slot 9 in E1 is bit 9: byte 1, mask 0x40. In T1 the same slot is bit 8: byte 1, mask
        // 0x80.
        const BYTE nMask = static_cast<BYTE>(0x80u >> (nBit % 8));
        if (bInUse)
        {
            OSA_TRACE("VdFalc[%d]:EnablePipe()  Marking TS%d as non-idle\n", (int)GetInstance(), (int)nSlot);
            m_abIdleMask[nBit / 8] = static_cast<BYTE>(m_abIdleMask[nBit / 8] & ~nMask);
        }
        else
        {
            OSA_TRACE("VdFalc[%d]:DisablePipe()  Marking TS%d as idle\n", (int)GetInstance(), (int)nSlot);
            m_abIdleMask[nBit / 8] = static_cast<BYTE>(m_abIdleMask[nBit / 8] | nMask);
        }
    }
    (void)WriteIdleChannels();
    return ZOR_S_OK;
}

// --- Hosted logical devices ----------------------------------------------------------------------------

VdFalcLogicalSlot VdFalc::SlotOf(const VdDevice* pDevice)
{
    // A null device or one of a foreign class matches no row and gives FA_SLOT_COUNT, which is not
    // a valid index into m_aLogicalDevices; callers have to test for it unless the class is known.
    for (const HostedType& type : HOSTED_TYPES)
    {
        if (pDevice != nullptr && pDevice->IsKindOf(type.m_pClassInfo))
        {
            return type.m_eSlot;
        }
    }
    return FA_SLOT_COUNT;
}

// Creates a device under the framer's lock, so that two callers cannot both find the same slot
// free. *ppDevice stays null on every failure.
ZorRc VdFalc::CreateLogicalDevice(DWORD /*nArgument*/, LONG nDeviceType, VdDevice** ppDevice)
{
    *ppDevice = nullptr;
    OsaLockGuard guard(&m_accessToFalc);
    const HostedType* pType = nullptr;
    for (const HostedType& type : HOSTED_TYPES)
    {
        // Keeps a pointer into the static table, which remains valid after the loop; null means
        // that no row has this type number.
        pType = type.m_nDeviceType == nDeviceType ? &type : pType;
    }
    if (pType == nullptr)
    {
        return VD_RC_FALC_CREATE_TYPE;
    }
    // Each slot holds one device at a time. It becomes free again through OnLogicalDeviceClosing.
    if (m_aLogicalDevices[pType->m_eSlot].m_bExists)
    {
        return VD_RC_FALC_CREATE_EXISTS;
    }
    VdDevice* pDevice = VdClassInfo::CreateObject(pType->m_pClassInfo, this, 0);
    if (pDevice == nullptr)
    {
        OSA_TRACE("VdFalc: %s Instantiation failed ..\n", pType->m_pClassInfo->m_pszClassName);
        return VD_RC_FALC_CREATE_INSTANTIATION;
    }
    pDevice->SetInstance(0);
    // The device is registered as a child before it is initialized. Each later failure undoes the
    // steps taken so far in reverse order: unregister, then delete.
    if (!RegisterChild(pDevice))
    {
        delete pDevice;
        return VD_RC_FALC_CREATE_NOT_REGISTERED;
    }
    ZorRc rc = pDevice->Initialize();
    if (ZOR_FAILED(rc))
    {
        (void)UnregisterChild(pDevice);
        delete pDevice;
        return rc;
    }
    // The slot is filled only after Initialize has succeeded, so a failed creation leaves it free
    // for another attempt.
    VdFalcLogicalDeviceSlot& slot = m_aLogicalDevices[SlotOf(pDevice)];
    slot.m_pDevice = pDevice;
    slot.m_bExists = 1;
    *ppDevice = pDevice;
    return ZOR_S_OK;
}

void VdFalc::OnLogicalDeviceClosing(VdDevice* pLogicalDevice)
{
    const VdFalcLogicalSlot eSlot = SlotOf(pLogicalDevice);
    if (eSlot == FA_SLOT_COUNT)
    {
        return;
    }
    OsaLockGuard guard(&m_accessToFalc);
    VdFalcLogicalDeviceSlot& slot = m_aLogicalDevices[eSlot];
    slot.m_bExists = 0;
    // The pointer is dropped only if it names the closing device.
    if (slot.m_pDevice == pLogicalDevice)
    {
        slot.m_pDevice = nullptr;
    }
}

// --- HDLC time-slot signalling ---------------------------------------------------------------------------

ZorRc VdFalc::ConnectLogicalDevice(VdDevice* pSource, DWORD /*nSourceArgument*/, VdDevice* pDestination,
                                   DWORD /*nDestinationArgument*/)
{
    // The position of the pipe decides the direction: a pipe as source feeds the receiver, a pipe
    // as destination is fed by the sender. The source is tested first, so two pipes are treated as
    // a receiver request and refused there.
    OsaLockGuard guard(&m_accessToFalc);
    if (VdPipe* pPipe = AsPipe(pSource))
    {
        return ConnectHdlcReceiver(pPipe, pDestination);
    }
    if (VdPipe* pPipe = AsPipe(pDestination))
    {
        return ConnectHdlcSender(pSource, pPipe);
    }
    return VD_RC_FALC_CONNECT_NOT_PAIR;
}

ZorRc VdFalc::ConnectHdlcReceiver(VdPipe* pPipe, VdDevice* pDevice)
{
    OSA_ASSERT(m_accessToFalc.IsHeldByCaller());
    VdFalcHdlcDevice* pReceiver = AsHdlcDevice(HostedDevice(FA_SLOT_HDLC_RECEIVER));
    // Only the receiver hosted by this very framer is accepted, since the registers written below
    // are this framer's own.
    if (pReceiver == nullptr || HostedDevice(FA_SLOT_HDLC_RECEIVER) != pDevice)
    {
        return VD_RC_FALC_CONNECT_NOT_RECEIVER;
    }
    // The receiver delivers into the pipe's to end, so that end's mask selects the receive slots.
    // A receiver that was connected before is moved to the new pipe, as the old selection is
    // cleared on the way.
    SelectTimeslots(this, FA_RTR1, pPipe->GetEndMaskBytes(VD_PIPE_END_TO));
    pReceiver->m_pSignallingPipe = pPipe;
    pReceiver->m_bSignallingConnected = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::ConnectHdlcSender(VdDevice* pDevice, VdPipe* pPipe)
{
    OSA_ASSERT(m_accessToFalc.IsHeldByCaller());
    VdFalcHdlcDevice* pSender = AsHdlcDevice(HostedDevice(FA_SLOT_HDLC_SENDER));
    if (pSender == nullptr || HostedDevice(FA_SLOT_HDLC_SENDER) != pDevice)
    {
        return VD_RC_FALC_CONNECT_NOT_SENDER;
    }
    // The sender uses the pipe's from end and the transmit registers. The slots are selected
    // before the FA_CMDR_SRES command goes out.
    SelectTimeslots(this, FA_TTR1, pPipe->GetEndMaskBytes(VD_PIPE_END_FROM));
    (void)WriteCmdr(FA_CMDR_SRES);
    pSender->m_pSignallingPipe = pPipe;
    pSender->m_bSignallingConnected = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::DisconnectLogicalDevice(VdDevice* pSource, DWORD /*nSourceArgument*/, VdDevice* pDestination,
                                      DWORD /*nDestinationArgument*/)
{
    OsaLockGuard guard(&m_accessToFalc);
    // Uses the same pairing as ConnectLogicalDevice, so a connection is undone with its arguments
    // in the same order.
    if (VdPipe* pPipe = AsPipe(pSource))
    {
        return DisconnectHdlc(pPipe, pDestination, FA_SLOT_HDLC_RECEIVER);
    }
    if (VdPipe* pPipe = AsPipe(pDestination))
    {
        return DisconnectHdlc(pPipe, pSource, FA_SLOT_HDLC_SENDER);
    }
    return VD_RC_FALC_DISCONNECT_NOT_PAIR;
}

// A disconnect that names another pipe than the connected one changes nothing and says so.
ZorRc VdFalc::DisconnectHdlc(VdPipe* pPipe, VdDevice* pDevice, VdFalcLogicalSlot eSlot)
{
    // Both directions share this method; the slot selects the return codes, the trace texts and
    // the register group.
    const bool bReceiver = eSlot == FA_SLOT_HDLC_RECEIVER;
    VdFalcHdlcDevice* pHdlc = AsHdlcDevice(HostedDevice(eSlot));
    // A device that is hosted but not connected gets the same code as a wrong device, so a second
    // disconnect fails here without touching a register.
    if (pHdlc == nullptr || HostedDevice(eSlot) != pDevice || !pHdlc->m_bSignallingConnected)
    {
        return bReceiver ? VD_RC_FALC_DISCONNECT_NOT_RECEIVER : VD_RC_FALC_DISCONNECT_NOT_SENDER;
    }
    if (pPipe != pHdlc->m_pSignallingPipe)
    {
        if (bReceiver)
        {
            OSA_TRACE(
                "VdFalc[%d]::DisconnectHdlcReceiver pSignallingPipe(%X) != "
                "pHdlcReceiver->m_pSignallingPipe(%X)\n",
                (int)GetInstance(), (unsigned)pPipe->GetHandle(),
                (unsigned)(pHdlc->m_pSignallingPipe != nullptr ? pHdlc->m_pSignallingPipe->GetHandle() : 0));
            return VD_RC_FALC_DISCONNECT_RECEIVER_PIPE;
        }
        OSA_TRACE(
            "VdFalc[%d]::DisconnectHdlcSender pSignallingPipe(%X) != pHdlcSender->m_pSignallingPipe(%X)\n",
            (int)GetInstance(), (unsigned)pPipe->GetHandle(),
            (unsigned)(pHdlc->m_pSignallingPipe != nullptr ? pHdlc->m_pSignallingPipe->GetHandle() : 0));
        return VD_RC_FALC_DISCONNECT_SENDER_PIPE;
    }
    if (bReceiver)
    {
        OSA_TRACE("VdFalc[%d]::DisconnectHdlcReceiver  Disabling Internal Time-Slot Signaling\n",
                  (int)GetInstance());
    }
    else
    {
        OSA_TRACE("VdFalc[%d]::DisconnectHdlcSender  Disabling Internal Time-Slot Signaling\n",
                  (int)GetInstance());
    }
    (void)ClrBitReg8(FA_CCR1, FA_CCR1_EITS);
    const DWORD faFirst = bReceiver ? FA_RTR1 : FA_TTR1;
    for (DWORD i = 0; i < FA_ICB_REGISTERS; ++i)
    {
        (void)WriteReg8(faFirst + i, 0x00);
    }
    // With the flag at 0, DisconnectPipe passes over this device from now on.
    pHdlc->m_pSignallingPipe = nullptr;
    pHdlc->m_bSignallingConnected = 0;
    return ZOR_S_OK;
}
