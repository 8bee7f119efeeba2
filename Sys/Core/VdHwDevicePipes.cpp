// VdHwDevice: the pipe ends connected to the device.
#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/Core/VdReentryMark.h"

// Checks the time slots, connects the pipe's end, records it and marks the slots, in that order,
// so that a refusal leaves the in-use map unmarked. Answers ZOR_S_FALSE when this pipe end was
// already recorded, ZOR_S_OK when it is new.
ZorRc VdHwDevice::RegisterPipeConnection(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask,
                                         DWORD cbMask)
{
    if (!IsOpen())
    {
        return VD_RC_HWDEV_PIPE_DEVICE_NOT_OPEN;
    }
    if (pPipe == nullptr || nEnd >= VD_PIPE_END_COUNT || pMask == nullptr)
    {
        return VD_RC_HWDEV_PIPE_BAD_END;
    }
    if (cbMask > VD_HIGHWAY_TIMESLOTS)
    {
        return VD_RC_HWDEV_MASK_TOO_LONG;
    }
    // Held from the conflict tests to the marking, so two to ends cannot both find the same time
    // slot free.
    OsaLockGuard guard(&m_pipeMutex);
    LONG nIndex = 0;
    ZorRc rc = GetHighwayIndex(nHighway, &nIndex);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (ZOR_FAILED(TestTimeslotMaskConflict(AvailableMap(nIndex), pMask, cbMask)))
    {
        return VD_RC_HWDEV_PIPE_TIMESLOT_NOT_USABLE;
    }
    // Only to ends claim time slots in the in-use map; from ends may share a slot, so they are
    // tested for availability alone.
    if (nEnd == VD_PIPE_END_TO && ZOR_FAILED(TestTimeslotMaskConflict(InUseMap(nIndex), pMask, cbMask)))
    {
        return VD_RC_HWDEV_PIPE_TIMESLOT_IN_USE;
    }
    const PipeConnection connection = {pPipe, nEnd};
    bool bKnown = false;
    for (const PipeConnection& item : m_lstPipeConnections)
    {
        bKnown = bKnown || item == connection;
    }
    rc = pPipe->ConnectEnd(this, nEnd, nHighway, pMask, cbMask);
    if (ZOR_FAILED(rc))
    {
        if (bKnown)
        {
            // Unlocked first because the unregister takes this mutex itself and must call into the
            // pipe without it held. An end that was recorded before does not stay recorded after a
            // failed reconnect.
            guard.Unlock();
            (void)UnregisterPipeConnection(pPipe, nEnd);
        }
        return rc;
    }
    if (!bKnown && !m_lstPipeConnections.PushBack(connection))
    {
        // The pipe has already accepted the end, so it is cleared again; the in-use map is not
        // marked yet and needs no undoing.
        pPipe->ClearEnd(nEnd);
        return VD_RC_HWDEV_PIPE_NO_MEMORY;
    }
    if (nEnd == VD_PIPE_END_TO)
    {
        SetTimeslotMask(InUseMap(nIndex), pMask, cbMask);
    }
    // The enable reaches the devices at both ends; no pipe mutex is held across it, so two
    // devices' pipe mutexes are never nested.
    guard.Unlock();
    // The enable's result is dropped: the registration stands and is reported even if enabling
    // fails.
    if (pPipe->IsAutoEnable())
    {
        (void)pPipe->Enable();
    }
    return bKnown ? static_cast<ZorRc>(ZOR_S_FALSE) : static_cast<ZorRc>(ZOR_S_OK);
}

// Drops the record and frees the time slots under the lock, then disables and disconnects the pipe
// without it. The mark covers the whole run, the calls into the pipe included.
ZorRc VdHwDevice::UnregisterPipeConnection(VdPipe* pPipe, DWORD nEnd)
{
    if (VdReentryMark::IsMarkedByCaller(&m_lstPipeConnections))
    {
        OSA_TRACE("VdHwDevice[%d]::UnregisterPipeConnection  Recursive calls always return here\n",
                  (int)GetInstance());
        return ZOR_S_OK;
    }
    // Keyed by the address of this device's own list, so the pipe can still unregister its other
    // end at another device during this call.
    VdReentryMark mark(&m_lstPipeConnections);
    OsaLockGuard guard(&m_pipeMutex);
    const PipeConnection connection = {pPipe, nEnd};
    bool bFound = false;
    for (auto it = m_lstPipeConnections.Begin(); it != m_lstPipeConnections.End(); ++it)
    {
        if (*it == connection)
        {
            (void)m_lstPipeConnections.Erase(it);
            bFound = true;
            // The iterator's node is back in the list's pool, so it must not be advanced. One
            // match is enough, as RegisterPipeConnection records a pipe end once.
            break;
        }
    }
    if (!bFound)
    {
        OSA_TRACE("VdHwDevice[%d]::UnregisterPipeConnection  Unexpected: Pipe is not connected\n",
                  (int)GetInstance());
        return VD_RC_HWDEV_UNREGISTER_NOT_CONNECTED;
    }
    if (pPipe == nullptr || pPipe->GetEndDevice(nEnd) != this)
    {
        OSA_TRACE("VdHwDevice[%d]::UnregisterPipeConnection  Unexpected: Pipe is not connected\n",
                  (int)GetInstance());
        return VD_RC_HWDEV_UNREGISTER_WRONG_DEVICE;
    }
    LONG nIndex = 0;
    // The index is looked up afresh, since the highways may have been set up anew after the pipe
    // was connected; if the number is gone there is no map to clear.
    if (nEnd == VD_PIPE_END_TO && ZOR_SUCCESS(GetHighwayIndex(pPipe->GetEndHighway(nEnd), &nIndex)))
    {
        // Done before DisconnectEnd, while the pipe still names its highway and mask for this end.
        ClearTimeslotMask(InUseMap(nIndex), pPipe->GetEndMaskBytes(nEnd), VD_HIGHWAY_TIMESLOTS);
    }
    guard.Unlock();
    (void)pPipe->Disable();
    // The pipe calls DisconnectPipe of this device again; the mark ends that call at once.
    return pPipe->DisconnectEnd(nEnd);
}

DWORD VdHwDevice::GetPipeConnectionCount()
{
    OsaLockGuard guard(&m_pipeMutex);
    return m_lstPipeConnections.Count();
}

// Matches pipe and end together: a pipe with both ends on this device has two records, and one of
// them says nothing about the other.
bool VdHwDevice::HasPipeConnection(VdPipe* pPipe, DWORD nEnd)
{
    OsaLockGuard guard(&m_pipeMutex);
    const PipeConnection connection = {pPipe, nEnd};
    for (const PipeConnection& item : m_lstPipeConnections)
    {
        if (item == connection)
        {
            return true;
        }
    }
    return false;
}
