/*
 * Joins two hardware devices by time slots and books CT-bus slots when they sit on different
 * boards. Handle, highway and mask of each end live in one array. Connecting the second end starts
 * the cross-connection; DisconnectEnd undoes it before clearing the end, because the undo reads
 * both ends. Bookings are made in a shared table under the pipe's own handle, by which they are
 * also counted, listed and freed. Enable, disable and close are passed on to the devices at both
 * ends.
 */
#include "Sys/Core/VdPipe.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Sys/Core/VdCtBusTimeslots.h"
#include "Sys/Core/VdPipeRc.h"
#include "Sys/Core/VdPnpDevice.h"
#include "Sys/Core/VdReentryMark.h"

namespace
{
// The board of an end device as a plug-and-play device, or null.
VdPnpDevice* BoardOf(VdDevice* pDevice)
{
    // The class check makes the static cast valid: a board of another class gives null. pDevice
    // itself must not be null.
    return static_cast<VdPnpDevice*>(VdDevice::DynamicCast(&VdPnpDevice::s_ClassInfo, pDevice->GetBoard()));
}

bool IsPcmcia(const VdPnpDevice* pBoard)
{
    return pBoard != nullptr && pBoard->IsPcmciaBoard();
}

LONG CtBusOf(const VdPnpDevice* pBoard)
{
    // A null board counts as one without a CT bus, so callers need no null test of their own.
    return pBoard != nullptr ? pBoard->GetCtBus() : VD_NO_CT_BUS;
}

// The index of the first non-zero byte at or after nFrom, or VD_HIGHWAY_TIMESLOTS when none.
DWORD NextUsedTimeslot(const BYTE* pMask, DWORD nFrom)
{
    // Any set bit makes the whole byte a used time slot. With bytes 3 and 7 set, a start at 4
    // gives 7 and a start at 8 gives VD_HIGHWAY_TIMESLOTS. The bound is tested before the byte is
    // read, so starting at the end of the mask is allowed.
    while (nFrom < VD_HIGHWAY_TIMESLOTS && pMask[nFrom] == 0)
    {
        ++nFrom;
    }
    return nFrom;
}

void StoreWord(void* pBuffer, DWORD nValue, DWORD* pcbReturned)
{
    // Copied bytewise because the caller's buffer need not be aligned. The caller must have
    // checked that a DWORD fits.
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
}
} // namespace

const VdClassInfo VdPipe::s_ClassInfo = {"VdPipe", &VdPipe::Create, &VdDevice::s_ClassInfo, 0};

VdDevice* VdPipe::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdPipe>(pParent);
}

VdPipe::VdPipe() : m_nCapacity(0), m_bAutoEnableWhenConnected(1)
{
    for (DWORD nEnd = 0; nEnd < VD_PIPE_END_COUNT; ++nEnd)
    {
        ClearEnd(nEnd);
    }
}

VdPipe::~VdPipe() = default;

const VdClassInfo* VdPipe::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdPipe::GetApiDeviceType() const
{
    return ZOR_DEVICE_PIPE;
}

// --- Ends ------------------------------------------------------------------------------------

VdDevice* VdPipe::GetEndDevice(DWORD nEnd)
{
    // The range test comes first because the other two index the array. Handles 0 and VD_NO_HANDLE
    // name no device and are not looked up.
    if (nEnd >= VD_PIPE_END_COUNT || m_aEnds[nEnd].m_hDevice == VD_NO_HANDLE || m_aEnds[nEnd].m_hDevice == 0)
    {
        return nullptr;
    }
    // The handle is resolved on each call and no pointer is kept, so an end whose handle no longer
    // names a device counts as unconnected.
    return GetDeviceFromHandle(m_aEnds[nEnd].m_hDevice);
}

VdHwDevice* VdPipe::GetEndHwDevice(DWORD nEnd)
{
    // An end device of another class gives null here, although IsEndConnected still reports true
    // for it.
    return static_cast<VdHwDevice*>(VdDevice::DynamicCast(&VdHwDevice::s_ClassInfo, GetEndDevice(nEnd)));
}

DWORD VdPipe::GetEndHandle(DWORD nEnd) const
{
    return nEnd < VD_PIPE_END_COUNT ? m_aEnds[nEnd].m_hDevice : VD_NO_HANDLE;
}

LONG VdPipe::GetEndHighway(DWORD nEnd) const
{
    // An end number out of range gives 0, the same as a free end, so the result does not tell the
    // two apart.
    return nEnd < VD_PIPE_END_COUNT ? m_aEnds[nEnd].m_nHighway : 0;
}

DWORD VdPipe::GetEndMaskLength(DWORD nEnd) const
{
    return nEnd < VD_PIPE_END_COUNT ? m_aEnds[nEnd].m_cbMask : 0;
}

void VdPipe::GetEndMask(DWORD nEnd, DWORD cbOut, BYTE* pOut) const
{
    if (nEnd < VD_PIPE_END_COUNT && pOut != nullptr)
    {
        // When cbOut exceeds the mask size, the rest of pOut is left untouched.
        memcpy(pOut, m_aEnds[nEnd].m_abMask, cbOut < VD_HIGHWAY_TIMESLOTS ? cbOut : VD_HIGHWAY_TIMESLOTS);
    }
}

const BYTE* VdPipe::GetEndMaskBytes(DWORD nEnd) const
{
    // An end number out of range falls back to end 0, so the result is never null.
    return m_aEnds[nEnd < VD_PIPE_END_COUNT ? nEnd : 0].m_abMask;
}

void VdPipe::ClearEnd(DWORD nEnd)
{
    // Only the pipe's own record is reset. CT-bus slots booked under its handle are not given back
    // here.
    if (nEnd < VD_PIPE_END_COUNT)
    {
        PipeEnd& end = m_aEnds[nEnd];
        end.m_hDevice = VD_NO_HANDLE;
        end.m_nHighway = 0;
        end.m_cbMask = 0;
        memset(end.m_abMask, 0, sizeof(end.m_abMask));
    }
}

// Records the end first and then, if the other end has a device, runs the cross-connection, which
// reads both ends from m_aEnds. The first end therefore connects without a look at the boards, and
// a conflict between boards shows up on the second.
ZorRc VdPipe::ConnectEnd(VdHwDevice* pDevice, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    if (pDevice == nullptr || nEnd >= VD_PIPE_END_COUNT || pMask == nullptr)
    {
        return VD_RC_PIPE_BAD_END;
    }
    if (IsEndConnected(nEnd))
    {
        return VD_RC_PIPE_END_CONNECTED;
    }
    PipeEnd& end = m_aEnds[nEnd];
    end.m_hDevice = pDevice->GetHandle();
    end.m_nHighway = nHighway;
    end.m_cbMask = cbMask;
    // Clearing first keeps the bytes after a short mask at zero, so they count as unused: a
    // 32-byte mask can set only slots 0 to 31.
    memset(end.m_abMask, 0, sizeof(end.m_abMask));
    memcpy(end.m_abMask, pMask, cbMask < VD_HIGHWAY_TIMESLOTS ? cbMask : VD_HIGHWAY_TIMESLOTS);
    if (!IsEndConnected(OtherEnd(nEnd)))
    {
        return ZOR_S_OK;
    }
    ZorRc rc = CrossConnects();
    if (ZOR_FAILED(rc))
    {
        // The device records nothing for a failed end, so the pipe keeps nothing either.
        ClearEnd(nEnd);
    }
    return rc;
}

ZorRc VdPipe::DisconnectEnd(DWORD nEnd)
{
    // A nested call for the same pipe, such as one coming back from DisconnectPipe below, finds
    // the mark and returns at once instead of undoing the connection twice.
    if (VdReentryMark::IsMarkedByCaller(this))
    {
        return ZOR_S_OK;
    }
    VdReentryMark mark(this);
    VdHwDevice* pDevice = GetEndHwDevice(nEnd);
    if (pDevice == nullptr)
    {
        return VD_RC_PIPE_DISCONNECT_NO_DEVICE;
    }
    ZorRc rcUndo = ZOR_S_OK;
    // This must run before ClearEnd, because the undo resolves both devices and counts slot pairs
    // in both masks. With the other end free there is no pair to undo.
    if (IsEndConnected(OtherEnd(nEnd)))
    {
        rcUndo = UndoCrossConnects();
    }
    ZorRc rcDevice = pDevice->DisconnectPipe(this, nEnd);
    ClearEnd(nEnd);
    // A failed undo does not keep the device from being told or the end from being cleared, but
    // its code wins over the device's.
    return rcUndo != ZOR_S_OK ? rcUndo : rcDevice;
}

// --- CT-bus cross-connection -------------------------------------------------------------------

namespace
{
// The result codes and traces of the end checks that making and undoing a cross-connection share.
struct CrossConnectCheck
{
    // Each caller fills in its own codes, so a failure in the shared checks still shows whether
    // making or undoing the connection failed.
    ZorRc rcNoFromDevice;
    ZorRc rcNoToDevice;
    ZorRc rcBoardUnsupported; // both ends on one bus board that cannot connect them
    ZorRc rcEmptyMask;        // both ends on one board, a mask without time slots
    ZorRc rcPcmcia;           // one end on a PCMCIA board, the other elsewhere
    ZorRc rcNoCtBus;          // a board not on a CT-bus cable
    const char* pszUnsupportedTrace;
    const char* pszPcmciaTrace; // null: no trace
};

// Checks both ends of a pipe for a CT-bus cross-connection. *pbCtBusWork is set when the ends are
// on two boards with a CT bus each (given the CT bus of the from board and the to board); otherwise
// the result is the answer: success when there is nothing to connect, else the failure.
ZorRc CheckCrossConnectEnds(VdDevice* pFrom, VdDevice* pTo, const BYTE* pFromMask, const BYTE* pToMask,
                            const CrossConnectCheck& check, VdPnpDevice** ppToNic, LONG* pnCtBus,
                            bool* pbCtBusWork)
{
    *pbCtBusWork = false;
    // Both devices are tested before BoardOf, which dereferences its argument.
    if (pFrom == nullptr)
    {
        return check.rcNoFromDevice;
    }
    if (pTo == nullptr)
    {
        return check.rcNoToDevice;
    }
    VdPnpDevice* pFromNic = BoardOf(pFrom);
    VdPnpDevice* pToNic = BoardOf(pTo);
    // Two devices without a plug-and-play board both give null and take this branch too.
    if (pFromNic == pToNic)
    {
        if (IsPcmcia(pFromNic))
        {
            // Ends on one PCMCIA board need no CT-bus slots, so this is success with *pbCtBusWork
            // still false.
            return ZOR_S_OK;
        }
        // The masks only choose between two failure codes here; neither way is a connection made.
        if (NextUsedTimeslot(pFromMask, 0) < VD_HIGHWAY_TIMESLOTS &&
            NextUsedTimeslot(pToMask, 0) < VD_HIGHWAY_TIMESLOTS)
        {
            OSA_TRACE("%s", check.pszUnsupportedTrace);
            return check.rcBoardUnsupported;
        }
        return check.rcEmptyMask;
    }
    if (IsPcmcia(pFromNic) || IsPcmcia(pToNic))
    {
        if (check.pszPcmciaTrace != nullptr)
        {
            OSA_TRACE("%s", check.pszPcmciaTrace);
        }
        return check.rcPcmcia;
    }
    LONG nCtBus = CtBusOf(pFromNic);
    // Both boards need a bus, but whether it is the same one is left to the callers.
    if (nCtBus == VD_NO_CT_BUS || CtBusOf(pToNic) == VD_NO_CT_BUS)
    {
        OSA_TRACE("At least one of the boards is not connected to a CT Bus cable\n");
        return check.rcNoCtBus;
    }
    *ppToNic = pToNic;
    *pnCtBus = nCtBus;
    *pbCtBusWork = true;
    return ZOR_S_OK;
}
} // namespace

ZorRc VdPipe::CrossConnects()
{
    static const CrossConnectCheck s_check = {
        VD_RC_PIPE_XCONNECT_NO_FROM_DEVICE,
        VD_RC_PIPE_XCONNECT_NO_TO_DEVICE,
        VD_RC_PIPE_XCONNECT_BOARD_UNSUPPORTED,
        VD_RC_PIPE_XCONNECT_EMPTY_MASK,
        VD_RC_PIPE_XCONNECT_PCMCIA,
        VD_RC_PIPE_XCONNECT_NO_CT_BUS,
        "Xconnect pFromNic class unsupported!\n",
        nullptr,
    };
    const BYTE* pFromMask = m_aEnds[VD_PIPE_END_FROM].m_abMask;
    const BYTE* pToMask = m_aEnds[VD_PIPE_END_TO].m_abMask;
    VdPnpDevice* pToNic = nullptr;
    LONG nCtBus = VD_NO_CT_BUS;
    bool bCtBusWork = false;
    ZorRc rcCheck = CheckCrossConnectEnds(GetEndDevice(VD_PIPE_END_FROM), GetEndDevice(VD_PIPE_END_TO),
                                          pFromMask, pToMask, s_check, &pToNic, &nCtBus, &bCtBusWork);
    // Not always a failure: for two ends on one PCMCIA board rcCheck is ZOR_S_OK and the
    // connection is complete without the table.
    if (!bCtBusWork)
    {
        return rcCheck;
    }
    if (nCtBus != CtBusOf(pToNic))
    {
        OSA_TRACE("Boards are not physically connected, at least not according to the registry\n");
        return VD_RC_PIPE_XCONNECT_OTHER_CT_BUS;
    }
    VdCtBusTimeslots* pTable = VdCtBusTimeslots::GetCurrent();
    if (pTable == nullptr)
    {
        return VD_RC_PIPE_NO_CT_BUS_TABLE;
    }
    ZorRc rc = ZOR_S_OK;
    DWORD nToTs = 0;
    // Pairs the used slots of both masks in order. With from slots 0 and 1 and to slots 4 and 5,
    // the first pass finds 0 and 4, the step moves nToTs to 5, and the second finds 1 and 5, so
    // two CT-bus slots are booked. Were to slot 5 unused, the second search would reach the end of
    // the mask and give the capacity mismatch.
    for (DWORD nFromTs = NextUsedTimeslot(pFromMask, 0); nFromTs < VD_HIGHWAY_TIMESLOTS && rc == ZOR_S_OK;
         nFromTs = NextUsedTimeslot(pFromMask, nFromTs + 1), ++nToTs)
    {
        nToTs = NextUsedTimeslot(pToMask, nToTs);
        if (nToTs >= VD_HIGHWAY_TIMESLOTS)
        {
            OSA_TRACE("Output capacity doesn't match input capacity (should not happen, should be checked "
                      "earlier)\n");
            rc = VD_RC_PIPE_XCONNECT_CAPACITY_MISMATCH;
            break;
        }
        DWORD nHighway = 0;
        DWORD nTimeslot = 0;
        // The table picks the slot. Its highway and number are not kept, since the pipe handle is
        // enough to find the booking again.
        rc = pTable->AllocateCtBusTimeslot(static_cast<DWORD>(nCtBus), &nHighway, &nTimeslot, GetHandle());
        // Turned into a failure code so that the cleanup below runs and the caller does not take a
        // partial connection for success.
        if (rc == ZOR_S_FALSE)
        {
            rc = VD_RC_PIPE_XCONNECT_NONE_LEFT;
        }
    }
    if (ZOR_FAILED(rc))
    {
        // Nothing of a failed cross-connection stays taken.
        DWORD nHighway = 0;
        DWORD nTimeslot = 0;
        // Each successful call gives back one slot booked under this pipe's handle, until the
        // table answers something other than ZOR_S_OK. If the third pair fails, the two slots
        // booked before it are returned here.
        while (pTable->FreeCtBusTimeslot(static_cast<DWORD>(nCtBus), &nHighway, &nTimeslot, GetHandle()) ==
               ZOR_S_OK)
        {
        }
    }
    return rc;
}

// Walks the masks as CrossConnects does and frees one slot per pair, so both masks must be the
// same as when the slots were booked.
ZorRc VdPipe::UndoCrossConnects()
{
    static const CrossConnectCheck s_check = {
        VD_RC_PIPE_UNDO_NO_FROM_DEVICE,
        VD_RC_PIPE_UNDO_NO_TO_DEVICE,
        VD_RC_PIPE_UNDO_BOARD_UNSUPPORTED,
        VD_RC_PIPE_UNDO_EMPTY_MASK,
        VD_RC_PIPE_UNDO_PCMCIA,
        VD_RC_PIPE_UNDO_NO_CT_BUS,
        "UndoCrossConnects pFromNic class unsupported!\n",
        "Connections to and from PCMCIA boards not possible (we should never get here!\n",
    };
    const BYTE* pFromMask = m_aEnds[VD_PIPE_END_FROM].m_abMask;
    const BYTE* pToMask = m_aEnds[VD_PIPE_END_TO].m_abMask;
    VdPnpDevice* pToNic = nullptr;
    LONG nCtBus = VD_NO_CT_BUS;
    bool bCtBusWork = false;
    ZorRc rcCheck = CheckCrossConnectEnds(GetEndDevice(VD_PIPE_END_FROM), GetEndDevice(VD_PIPE_END_TO),
                                          pFromMask, pToMask, s_check, &pToNic, &nCtBus, &bCtBusWork);
    if (!bCtBusWork)
    {
        return rcCheck;
    }
    // CrossConnects refuses boards on different buses, so the from board's bus number serves for
    // both.
    OSA_ASSERT_TEXT(nCtBus == CtBusOf(pToNic), "pFromNic->m_nCtBus == pToNic->m_nCtBus");
    VdCtBusTimeslots* pTable = VdCtBusTimeslots::GetCurrent();
    if (pTable == nullptr)
    {
        return VD_RC_PIPE_NO_CT_BUS_TABLE;
    }
    DWORD nToTs = 0;
    for (DWORD nFromTs = NextUsedTimeslot(pFromMask, 0); nFromTs < VD_HIGHWAY_TIMESLOTS;
         nFromTs = NextUsedTimeslot(pFromMask, nFromTs + 1), ++nToTs)
    {
        nToTs = NextUsedTimeslot(pToMask, nToTs);
        if (nToTs >= VD_HIGHWAY_TIMESLOTS)
        {
            OSA_TRACE("Output capacity doesn't match input capacity (should not happen, should be checked "
                      "earlier)\n");
            return VD_RC_PIPE_UNDO_CAPACITY_MISMATCH;
        }
        DWORD nHighway = 0;
        DWORD nTimeslot = 0;
        ZorRc rc = pTable->FreeCtBusTimeslot(static_cast<DWORD>(nCtBus), &nHighway, &nTimeslot, GetHandle());
        // Only a failure code ends the loop early, and slots freed before it stay freed.
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    return ZOR_S_OK;
}

// --- Enable, disable, close --------------------------------------------------------------------

ZorRc VdPipe::SetEnableOnEnds(bool bEnable)
{
    // Both ends are tried even when the first fails, and nothing is rolled back: an end that was
    // enabled stays so when the other one fails.
    ZorRc rcFirstFailure = ZOR_S_OK;
    // The to end goes first for enable and disable alike, so its code is returned when both fail.
    const DWORD aEnds[] = {VD_PIPE_END_TO, VD_PIPE_END_FROM};
    for (DWORD nEnd : aEnds)
    {
        VdHwDevice* pDevice = GetEndHwDevice(nEnd);
        // Stands when the end has no hardware device. A pipe with one connected end thus reports
        // this code although that end's device was still asked.
        ZorRc rc = VD_RC_PIPE_ENABLE_NO_END_DEVICE;
        if (pDevice != nullptr)
        {
            rc = bEnable ? pDevice->EnablePipe(this, nEnd) : pDevice->DisablePipe(this, nEnd);
        }
        if (ZOR_FAILED(rc) && rcFirstFailure == ZOR_S_OK)
        {
            rcFirstFailure = rc;
        }
    }
    return rcFirstFailure;
}

ZorRc VdPipe::OnEnable()
{
    return SetEnableOnEnds(true);
}

ZorRc VdPipe::OnDisable()
{
    return SetEnableOnEnds(false);
}

ZorRc VdPipe::OnClose()
{
    // Device failures are ignored so that the close runs to its end, and an end is cleared even
    // when its device cannot be found.
    for (DWORD nEnd = 0; nEnd < VD_PIPE_END_COUNT; ++nEnd)
    {
        if (VdHwDevice* pDevice = GetEndHwDevice(nEnd))
        {
            (void)pDevice->DisconnectPipe(this, nEnd);
        }
        ClearEnd(nEnd);
    }
    (void)VdDevice::OnClose();
    // The caller's pointer is dead once this method returns.
    delete this;
    return ZOR_S_OK;
}

// --- Attributes --------------------------------------------------------------------------------

ZorRc VdPipe::GetCtBusPointCount(DWORD* pnCount)
{
    *pnCount = 0;
    VdCtBusTimeslots* pTable = VdCtBusTimeslots::GetCurrent();
    if (pTable == nullptr)
    {
        return VD_RC_PIPE_NO_CT_BUS_TABLE;
    }
    ZorRc rc = pTable->CountCtBusConnectPoints(GetHandle(), pnCount);
    OSA_TRACE("Found coCtBusConnectPointsFound=%d for pipe=%X\n", (int)*pnCount, (unsigned)GetHandle());
    // Folds every success code into ZOR_S_OK, so callers see either that or a failure.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdPipe::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BINARY;
    *pnSize = 0;
    *pbReadOnly = 1;
    // For an unknown id the outputs keep the values set above: a read-only binary of size 0.
    switch (nId)
    {
    case ZOR_ATTR_PIPE_CAPACITY:
    case ZOR_ATTR_PIPE_FROM_DEVICE:
    case ZOR_ATTR_PIPE_TO_DEVICE:
    case ZOR_ATTR_PIPE_FROM_HIGHWAY:
    case ZOR_ATTR_PIPE_TO_HIGHWAY:
    case ZOR_ATTR_PIPE_CT_BUS_POINTS:
        *pnType = ZOR_ATTR_TYPE_UINT32;
        *pnSize = sizeof(DWORD);
        return ZOR_S_OK;
    case ZOR_ATTR_PIPE_FROM_MASK:
    case ZOR_ATTR_PIPE_TO_MASK:
        *pnSize = VD_HIGHWAY_TIMESLOTS;
        return ZOR_S_OK;
    case ZOR_ATTR_PIPE_CT_BUS_POINT_LIST:
    {
        // The size follows the slots held at this moment: three points of 12 bytes give 36.
        // Connecting or disconnecting an end before the list is read can change it.
        DWORD nPoints = 0;
        ZorRc rc = GetCtBusPointCount(&nPoints);
        *pnSize = nPoints * sizeof(CtBusConnectPoint);
        return rc;
    }
    case ZOR_ATTR_PIPE_AUTO_ENABLE:
        *pnType = ZOR_ATTR_TYPE_BOOL;
        *pnSize = sizeof(DWORD);
        *pbReadOnly = 0;
        return ZOR_S_OK;
    default:
        return VD_RC_PIPE_ATTR_TYPE_UNKNOWN_ID;
    }
}

ZorRc VdPipe::GetPointList(void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    VdCtBusTimeslots* pTable = VdCtBusTimeslots::GetCurrent();
    if (pTable == nullptr)
    {
        return VD_RC_PIPE_NO_CT_BUS_TABLE;
    }
    // Only whole entries count: a 40-byte buffer has room for three 12-byte points.
    DWORD nMaxPoints = cbBuffer / sizeof(CtBusConnectPoint);
    // At least one element is allocated even when no entry fits, while nMaxPoints stays 0 for the
    // table. With std::nothrow a lack of memory gives null, not an exception.
    CtBusConnectPoint* pPoints = new (std::nothrow) CtBusConnectPoint[nMaxPoints > 0 ? nMaxPoints : 1];
    if (pPoints == nullptr)
    {
        return VD_RC_PIPE_ATTR_NO_MEMORY;
    }
    DWORD nPoints = 0;
    ZorRc rc = pTable->GetCtBusConnectPoints(GetHandle(), pPoints, nMaxPoints, &nPoints);
    memcpy(pBuffer, pPoints, nPoints * sizeof(CtBusConnectPoint));
    delete[] pPoints;
    // On failure *pcbReturned keeps the zero that GetAttributeValue stored, so no bytes are
    // reported.
    if (ZOR_SUCCESS(rc))
    {
        *pcbReturned = nPoints * sizeof(CtBusConnectPoint);
        return ZOR_S_OK;
    }
    return rc;
}

ZorRc VdPipe::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    // One lower limit serves every pipe attribute, so reading a mask or the point list needs room
    // for a DWORD too.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_PIPE_ATTR_GET_SMALL;
    }
    switch (nId)
    {
    case ZOR_ATTR_PIPE_CAPACITY:
        StoreWord(pBuffer, static_cast<DWORD>(m_nCapacity), pcbReturned);
        return ZOR_S_OK;
    case ZOR_ATTR_PIPE_FROM_DEVICE:
    case ZOR_ATTR_PIPE_TO_DEVICE:
    {
        DWORD nEnd = nId == ZOR_ATTR_PIPE_FROM_DEVICE ? VD_PIPE_END_FROM : VD_PIPE_END_TO;
        // A stored handle whose device no longer exists is reported as VD_NO_HANDLE.
        StoreWord(pBuffer, IsEndConnected(nEnd) ? m_aEnds[nEnd].m_hDevice : VD_NO_HANDLE, pcbReturned);
        return ZOR_S_OK;
    }
    case ZOR_ATTR_PIPE_FROM_HIGHWAY:
    case ZOR_ATTR_PIPE_TO_HIGHWAY:
        // The from and to ids are neighbours, so the difference is the end number: 11 gives 0 and
        // 12 gives 1.
        StoreWord(pBuffer, static_cast<DWORD>(GetEndHighway(nId - ZOR_ATTR_PIPE_FROM_HIGHWAY)), pcbReturned);
        return ZOR_S_OK;
    case ZOR_ATTR_PIPE_FROM_MASK:
    case ZOR_ATTR_PIPE_TO_MASK:
    {
        // Ids 13 and 14 give ends 0 and 1. The result indexes m_aEnds directly below, so the two
        // ids must stay adjacent.
        DWORD nEnd = nId - ZOR_ATTR_PIPE_FROM_MASK;
        // The copy may be longer than the length reported: for a mask connected with 32 bytes, a
        // 512-byte buffer receives 512 bytes but *pcbReturned is 32.
        GetEndMask(nEnd, cbBuffer, static_cast<BYTE*>(pBuffer));
        *pcbReturned = cbBuffer < m_aEnds[nEnd].m_cbMask ? cbBuffer : m_aEnds[nEnd].m_cbMask;
        return ZOR_S_OK;
    }
    case ZOR_ATTR_PIPE_CT_BUS_POINTS:
    {
        DWORD nPoints = 0;
        ZorRc rc = GetCtBusPointCount(&nPoints);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        StoreWord(pBuffer, nPoints, pcbReturned);
        return ZOR_S_OK;
    }
    case ZOR_ATTR_PIPE_CT_BUS_POINT_LIST:
        return GetPointList(pBuffer, cbBuffer, pcbReturned);
    case ZOR_ATTR_PIPE_AUTO_ENABLE:
        StoreWord(pBuffer, m_bAutoEnableWhenConnected, pcbReturned);
        return ZOR_S_OK;
    default:
        return VD_RC_PIPE_ATTR_GET_UNKNOWN_ID;
    }
}

ZorRc VdPipe::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    // The size is tested before the id, so a short write to a read-only attribute gives the size
    // error.
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_PIPE_ATTR_SET_SMALL;
    }
    if (nId != ZOR_ATTR_PIPE_AUTO_ENABLE)
    {
        return VD_RC_PIPE_ATTR_SET_UNKNOWN_ID;
    }
    // Bytes after the first DWORD are ignored, and any non-zero value counts as on. Storing the
    // flag does not itself enable or disable the pipe.
    memcpy(&m_bAutoEnableWhenConnected, pValue, sizeof(m_bAutoEnableWhenConnected));
    OSA_TRACE("VdPipe::SetAttributeValue()  Setting m_bAutoEnableWhenConnected=%s\n",
              m_bAutoEnableWhenConnected ? "TRUE" : "FALSE");
    return ZOR_S_OK;
}
