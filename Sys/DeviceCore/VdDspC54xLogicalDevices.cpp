// The logical devices of VdDspC54x: the table of 256 slots by the low byte of each device's DSP
// handle, the 32 connect points of each side that the pipe ends take, and the connection of a
// logical device to a pipe that holds a connect point.
#include "Sys/DeviceCore/VdDspC54x.h"

#include <string.h>

#include <ZorDeviceTypes.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdClassInfo.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspLogicalTypes.h"
#include "Sys/DeviceCore/VdDspProtocol.h"

namespace
{
// Slot 255 is never given out: a handle with 0xFF in its low byte names the system channel.
constexpr DWORD USABLE_SLOTS = VD_DSP_LOGIC_DEVS_MAX - 1;
// Zero is a valid connect point, so "none" needs a value outside 0 to 31.
constexpr LONG NO_CONNECT_POINT = -1;
constexpr LONG INSTANCES_PER_DSP = VD_DSP_LOGIC_DEVS_MAX;

// The pipe end that lies at the processor on each side.
DWORD EndAtDsp(LONG nDirection)
{
    // An input of the processor is where a pipe leads to, so the pipe's TO end lies here; for an
    // output it is the FROM end. ConnectPipe and DisconnectPipe apply the same pairing the other
    // way round.
    return nDirection == VD_DSP_DIRECTION_INPUT ? VD_PIPE_END_TO : VD_PIPE_END_FROM;
}

LONG InterfaceOf(LONG nDirection)
{
    return nDirection == VD_DSP_DIRECTION_INPUT ? VD_LOGICAL_INTERFACE_INPUT : VD_LOGICAL_INTERFACE_OUTPUT;
}

bool AllowsDirection(LONG nDeviceType, LONG nDirection)
{
    return nDirection == VD_DSP_DIRECTION_INPUT ? VdDspLogicalTypes::AllowsInput(nDeviceType)
                                                : VdDspLogicalTypes::AllowsOutput(nDeviceType);
}

// Returns a reference, so the callers both read and store the point through it.
LONG& ConnectPointOf(VdLogicalDevice* pDevice, LONG nDirection)
{
    return nDirection == VD_DSP_DIRECTION_INPUT ? pDevice->m_nInConnectPoint : pDevice->m_nOutConnectPoint;
}

VdLogicalDevice* AsLogicalDevice(VdDevice* pDevice)
{
    return static_cast<VdLogicalDevice*>(VdDevice::DynamicCast(&VdLogicalDevice::s_ClassInfo, pDevice));
}

VdPipe* AsPipe(VdDevice* pDevice)
{
    return static_cast<VdPipe*>(VdDevice::DynamicCast(&VdPipe::s_ClassInfo, pDevice));
}
} // namespace

// --- The table ------------------------------------------------------------------------------------

VdLogicalDevice* VdDspC54x::GetLogicalDevice(WORD hDspDevHandle) const
{
    // Only the low byte selects the slot: handles 0x0134 and 0x0234 both lead to slot 0x34. A
    // caller that needs the exact device must compare the whole handle, as ServeRecord does. An
    // empty slot gives null.
    return m_apLogicalDevices[hDspDevHandle & VD_DSP_SLOT_MASK];
}

ZorRc VdDspC54x::CreateLogicalDevice(DWORD /*nArgument*/, LONG nDeviceType, VdDevice** ppDevice)
{
    *ppDevice = nullptr;
    // Held to the end, so that no other thread can take the slot between the search and the entry,
    // or see a device that is only half set up.
    VdDriverLockGuard lock;
    DWORD nSlot = 0;
    // The lowest free slot wins, so a slot number can be in use again as soon as its device has
    // closed.
    while (nSlot < USABLE_SLOTS && m_apLogicalDevices[nSlot] != nullptr)
    {
        ++nSlot;
    }
    if (nSlot == USABLE_SLOTS)
    {
        return VD_RC_DSP_C54X_CREATE_NO_SLOT;
    }
    const VdClassInfo* pClassInfo = nullptr;
    switch (VdDspLogicalTypes::Find(nDeviceType, &pClassInfo))
    {
    case VdDspTypeSupport::NotImplemented:
        OSA_TRACE("Attempt to create a logical device (%d) that is not implemented yet\n", (int)nDeviceType);
        return VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED;
    case VdDspTypeSupport::Unsupported:
        OSA_TRACE("Attempt to create a logical device (%d) that is not supported\n", (int)nDeviceType);
        return VD_RC_DSP_C54X_CREATE_UNSUPPORTED;
    case VdDspTypeSupport::Creatable:
        break;
    }
    VdDevice* pObject = VdClassInfo::CreateObject(pClassInfo, this, 0);
    VdLogicalDevice* pDevice = AsLogicalDevice(pObject);
    // The class may yield nothing or an object that is not a logical device; the object is then
    // deleted through its base pointer, and no slot has been taken yet.
    if (pDevice == nullptr)
    {
        delete pObject;
        OSA_TRACE("VdDspC54x: %s Instantiation failed ..\n",
                  pClassInfo != nullptr ? pClassInfo->m_pszClassName : "(no class)");
        return VD_RC_DSP_C54X_CREATE_INSTANTIATION;
    }
    m_apLogicalDevices[nSlot] = pDevice;
    // The slot goes into the low bits of the id the device brought along, which must be clear
    // there: 0x0100 in slot 5 becomes 0x0105. ServeRecord compares this complete id with the
    // handle in each record.
    pDevice->m_iLocalDevId = static_cast<LONG>(static_cast<DWORD>(pDevice->m_iLocalDevId) | nSlot);
    // Each processor has its own range of 256 instance numbers: slot 5 of processor 2 gets 2 * 256
    // + 5 = 517.
    pDevice->SetInstance(GetInstance() * INSTANCES_PER_DSP + static_cast<LONG>(nSlot));
    if (!RegisterChild(pDevice))
    {
        // The slot is emptied before the delete, so the table never points at a destroyed device.
        m_apLogicalDevices[nSlot] = nullptr;
        delete pDevice;
        return VD_RC_DSP_C54X_CREATE_NOT_REGISTERED;
    }
    // Runs after the slot, the id and the registration are in place, so the device can already be
    // found by its handle. A failure undoes these steps in reverse order and passes on the
    // device's own code.
    ZorRc rc = pDevice->Initialize();
    if (ZOR_FAILED(rc))
    {
        (void)UnregisterChild(pDevice);
        m_apLogicalDevices[nSlot] = nullptr;
        delete pDevice;
        return rc;
    }
    // Counted only after full success; the failure paths above therefore have nothing to take
    // back, and OnLogicalDeviceClosing lowers the count only for a device still in its slot.
    ++m_nLogicalDevices;
    *ppDevice = pDevice;
    return ZOR_S_OK;
}

// Only the device that holds the slot frees it: one that outlived a kernel load may share its
// slot number with a newer device.
void VdDspC54x::OnLogicalDeviceClosing(VdDevice* pLogicalDevice)
{
    VdDriverLockGuard lock;
    VdLogicalDevice* pDevice = AsLogicalDevice(pLogicalDevice);
    if (pDevice == nullptr)
    {
        return;
    }
    VdLogicalDevice*& pSlot =
        m_apLogicalDevices[static_cast<DWORD>(pDevice->m_iLocalDevId) & VD_DSP_SLOT_MASK];
    if (pSlot == pDevice)
    {
        pSlot = nullptr;
        --m_nLogicalDevices;
    }
    // Cleared even if the slot belongs to another device by now, so that DisconnectDevicesAt no
    // longer matches the closing one.
    pDevice->m_nInConnectPoint = NO_CONNECT_POINT;
    pDevice->m_nOutConnectPoint = NO_CONNECT_POINT;
}

// --- Connect points ---------------------------------------------------------------------------------

VdDspC54x::ConnectSide* VdDspC54x::Side(LONG nDirection)
{
    // Direction values outside the two known ones give null instead of an index beyond the array;
    // the methods that take a direction from their caller test for it.
    return nDirection == VD_DSP_DIRECTION_INPUT || nDirection == VD_DSP_DIRECTION_OUTPUT
               ? &m_sides[nDirection]
               : nullptr;
}

const VdDspC54x::ConnectSide* VdDspC54x::Side(LONG nDirection) const
{
    return nDirection == VD_DSP_DIRECTION_INPUT || nDirection == VD_DSP_DIRECTION_OUTPUT
               ? &m_sides[nDirection]
               : nullptr;
}

DWORD VdDspC54x::GetConnectPointCount(LONG nDirection) const
{
    const ConnectSide* pSide = Side(nDirection);
    return pSide != nullptr ? pSide->m_nPoints : 0;
}

const BYTE* VdDspC54x::GetConnectMap(LONG nDirection) const
{
    const ConnectSide* pSide = Side(nDirection);
    return pSide != nullptr ? pSide->m_abMap : nullptr;
}

// The highway argument is not used: the processor works on its first highway.
ZorRc VdDspC54x::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG /*nHighway*/, const BYTE* pMask, DWORD cbMask)
{
    VdDriverLockGuard lock;
    // Each end value maps to one of the two sides, with anything but TO counting as output, so the
    // pointer cannot be null here.
    ConnectSide* pSide = Side(nEnd == VD_PIPE_END_TO ? VD_DSP_DIRECTION_INPUT : VD_DSP_DIRECTION_OUTPUT);
    if (cbMask > VD_DSP_CONNECT_MAP_CB)
    {
        return VD_RC_DSP_C54X_CONNECT_PIPE_MASK_TOO_LONG;
    }
    DWORD nPoint = 0;
    while (nPoint < VD_DSP_CONNECT_POINTS && pSide->m_apPoints[nPoint] != nullptr)
    {
        ++nPoint;
    }
    if (nPoint == VD_DSP_CONNECT_POINTS)
    {
        return VD_RC_DSP_C54X_CONNECT_PIPE_NO_POINT;
    }
    BYTE abMask[VD_DSP_CONNECT_MAP_CB] = {};
    ZorRc rc = ZOR_S_OK;
    // With a mask, the caller chooses the timeslots: it must have the full map length, suit the
    // pipe's capacity and not collide with slots already taken on this side. With a length of 0,
    // free slots are searched for instead.
    if (cbMask > 0)
    {
        if (cbMask != VD_DSP_CONNECT_MAP_CB || pMask == nullptr)
        {
            return VD_RC_DSP_C54X_CONNECT_PIPE_MASK_LENGTH;
        }
        rc = ValidatePipeMask(pPipe->GetCapacity(), pMask, cbMask);
        if (ZOR_SUCCESS(rc))
        {
            rc = TestTimeslotMaskConflict(pSide->m_abMap, pMask, cbMask);
        }
        memcpy(abMask, pMask, sizeof(abMask));
    }
    else
    {
        rc = FindFreeTimeslotMask(pPipe->GetCapacity(), pSide->m_abMap, abMask, sizeof(abMask));
    }
    if (ZOR_SUCCESS(rc))
    {
        rc = RegisterPipeConnection(pPipe, nEnd, GetHighwayNumber(0), abMask, sizeof(abMask));
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The map, the count and the point change only after the registration has succeeded, so a
    // failed call leaves the side as it was.
    SetTimeslotMask(pSide->m_abMap, abMask, sizeof(abMask));
    ++pSide->m_nPoints;
    pSide->m_apPoints[nPoint] = pPipe;
    return ZOR_S_OK;
}

ZorRc VdDspC54x::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    VdDriverLockGuard lock;
    BYTE abMask[VD_DSP_CONNECT_MAP_CB] = {};
    // The mask is fetched first, while the pipe is still registered; it is needed later to give
    // exactly these timeslots back.
    pPipe->GetEndMask(nEnd, sizeof(abMask), abMask);
    const LONG nDirection = nEnd == VD_PIPE_END_TO ? VD_DSP_DIRECTION_INPUT : VD_DSP_DIRECTION_OUTPUT;
    ConnectSide* pSide = Side(nDirection);
    bool bFreed = false;
    for (DWORD nPoint = 0; nPoint < VD_DSP_CONNECT_POINTS; ++nPoint)
    {
        if (pSide->m_apPoints[nPoint] != pPipe)
        {
            continue;
        }
        // Their disconnection waits for the program's replies, which the event service
        // delivers under the driver-wide mutex.
        lock.Release();
        // While the lock is open, the point still names the pipe and its timeslots stay marked, so
        // a ConnectPipe from another thread cannot take either before the devices have let go.
        DisconnectDevicesAt(pPipe, nDirection, static_cast<LONG>(nPoint));
        lock.Retake();
        ClearTimeslotMask(pSide->m_abMap, abMask, sizeof(abMask));
        pSide->m_apPoints[nPoint] = nullptr;
        bFreed = true;
    }
    if (bFreed)
    {
        --pSide->m_nPoints;
    }
    lock.Release();
    // Also reached for a pipe that holds no point on this side; the result is then whatever the
    // unregistering reports.
    return UnregisterPipeConnection(pPipe, nEnd);
}

void VdDspC54x::DisconnectDevicesAt(VdPipe* pPipe, LONG nDirection, LONG nPoint)
{
    VdChildIterator iterator;
    // Devices do not store their pipe, only the point number, so all children are walked and
    // compared by it for the given direction. Children that are not logical devices are passed
    // over.
    for (VdDevice* pChild = GetFirstChild(&iterator); pChild != nullptr; pChild = GetNextChild(&iterator))
    {
        VdLogicalDevice* pDevice = AsLogicalDevice(pChild);
        if (pDevice == nullptr || ConnectPointOf(pDevice, nDirection) != nPoint)
        {
            continue;
        }
        // The argument order carries the direction: the pipe first means input, the device first
        // means output, which is how ClassifyConnection reads it back.
        ZorRc rc = nDirection == VD_DSP_DIRECTION_INPUT ? DisconnectLogicalDevice(pPipe, 0, pDevice, 0)
                                                        : DisconnectLogicalDevice(pDevice, 0, pPipe, 0);
        // A failure is only traced, so one device that does not answer cannot keep the others
        // connected.
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdDspC54x[%d]::DisconnectPipe  Disconnecting device %d failed (%#X)\n",
                      (int)GetInstance(), (int)pDevice->GetInstance(), (unsigned)rc);
        }
    }
}

ZorRc VdDspC54x::FindHostConnectPoint(VdPipe* pPipe, LONG nDirection, LONG* pnIndex)
{
    const ConnectSide* pSide = Side(nDirection);
    if (pSide == nullptr)
    {
        return VD_RC_DSP_C54X_FIND_POINT_BAD_DIRECTION;
    }
    VdDriverLockGuard lock;
    for (DWORD nPoint = 0; nPoint < VD_DSP_CONNECT_POINTS; ++nPoint)
    {
        // The null test matters because free points are null as well: without it, a null pipe
        // would be "found" at the first free point. On failure the index is left unwritten.
        if (pPipe != nullptr && pSide->m_apPoints[nPoint] == pPipe)
        {
            *pnIndex = static_cast<LONG>(nPoint);
            return ZOR_S_OK;
        }
    }
    return VD_RC_DSP_C54X_FIND_POINT_NOT_FOUND;
}

// --- Logical devices on pipes ---------------------------------------------------------------------------

ZorRc VdDspC54x::ClassifyConnection(VdDevice* pDeviceA, VdDevice* pDeviceB, DeviceConnection* pConnection,
                                    ZorRc rcNotPair)
{
    *pConnection = {nullptr, nullptr, VD_DSP_DIRECTION_INPUT};
    // Data runs from A to B, so a pipe as A feeds the processor and a pipe as B is fed by it. Two
    // pipes, or no pipe at all, leave the device null and give the caller's own error code.
    if (VdPipe* pPipe = AsPipe(pDeviceA))
    {
        *pConnection = {pPipe, AsLogicalDevice(pDeviceB), VD_DSP_DIRECTION_INPUT};
    }
    else if (VdPipe* pPipeB = AsPipe(pDeviceB))
    {
        *pConnection = {pPipeB, AsLogicalDevice(pDeviceA), VD_DSP_DIRECTION_OUTPUT};
    }
    return pConnection->m_pDevice != nullptr ? static_cast<ZorRc>(ZOR_S_OK) : rcNotPair;
}

// The device learns the pipe, its capacity and the mask of the pipe's end at the processor.
ZorRc VdDspC54x::TellDevice(const DeviceConnection& connection, bool bConnect)
{
    BYTE abMask[VD_DSP_CONNECT_MAP_CB] = {};
    VdPipe* pPipe = connection.m_pPipe;
    pPipe->GetEndMask(EndAtDsp(connection.m_nDirection), sizeof(abMask), abMask);
    const LONG eInterface = InterfaceOf(connection.m_nDirection);
    return bConnect ? connection.m_pDevice->OnConnect(eInterface, pPipe->GetHandle(), pPipe->GetCapacity(),
                                                      abMask, sizeof(abMask))
                    : connection.m_pDevice->OnDisconnect(eInterface, pPipe->GetHandle(), pPipe->GetCapacity(),
                                                         abMask, sizeof(abMask));
}

ZorRc VdDspC54x::ConnectLogicalDevice(VdDevice* pDeviceA, DWORD /*nPortA*/, VdDevice* pDeviceB,
                                      DWORD /*nPortB*/)
{
    DeviceConnection connection = {};
    ZorRc rc = ClassifyConnection(pDeviceA, pDeviceB, &connection, VD_RC_DSP_C54X_CONNECT_LOGICAL_NOT_PAIR);
    LONG nPoint = NO_CONNECT_POINT;
    if (ZOR_SUCCESS(rc))
    {
        // Only a pipe that ConnectPipe has attached on this side is accepted, so the pipe must be
        // connected before its logical devices.
        rc = FindHostConnectPoint(connection.m_pPipe, connection.m_nDirection, &nPoint);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const LONG nDeviceType = connection.m_pDevice->GetApiDeviceType();
    if (!AllowsDirection(nDeviceType, connection.m_nDirection))
    {
        return VD_RC_DSP_C54X_CONNECT_LOGICAL_TYPE;
    }
    // The user-application channel keeps no connect point.
    if (nDeviceType != ZOR_DEVICE_USER_APPLICATION)
    {
        ConnectPointOf(connection.m_pDevice, connection.m_nDirection) = nPoint;
    }
    // The point is stored before the device is told, and the device's answer becomes the result of
    // the whole call.
    return TellDevice(connection, true);
}

ZorRc VdDspC54x::DisconnectLogicalDevice(VdDevice* pDeviceA, DWORD /*nPortA*/, VdDevice* pDeviceB,
                                         DWORD /*nPortB*/)
{
    DeviceConnection connection = {};
    ZorRc rc =
        ClassifyConnection(pDeviceA, pDeviceB, &connection, VD_RC_DSP_C54X_DISCONNECT_LOGICAL_NOT_PAIR);
    // Unlike connecting, this does not ask for the pipe's connect point; the pair and the
    // direction are enough.
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const LONG nDeviceType = connection.m_pDevice->GetApiDeviceType();
    if (!AllowsDirection(nDeviceType, connection.m_nDirection))
    {
        return VD_RC_DSP_C54X_DISCONNECT_LOGICAL_TYPE;
    }
    // The device is disabled and loses its point before it is told of the disconnection. The
    // user-application channel skips both, having been given no point, and is only told.
    if (nDeviceType != ZOR_DEVICE_USER_APPLICATION)
    {
        (void)connection.m_pDevice->Disable();
        ConnectPointOf(connection.m_pDevice, connection.m_nDirection) = NO_CONNECT_POINT;
    }
    return TellDevice(connection, false);
}
