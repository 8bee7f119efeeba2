/*
 * Keeps one word per CT-bus time slot in a flat sequence ordered by bus, highway and slot. Build
 * has to succeed first; until then GetEntry answers absent and no slot can be handed out. Slots
 * are then made available, and MoveFirst passes them to an owner and back by swapping the stored
 * word. Making a slot available or unavailable and reshaping a bus refuse entries in use, so an
 * owner loses a slot only through FreeCtBusTimeslot or a new Build.
 */
#include "Sys/Driver/VdCtBusTable.h"

#include "Osa/OsaLockGuard.h"
#include "Sys/Driver/VdDriverDeviceRc.h"

namespace
{
// Whatever is neither of the two markers counts as an owner's handle, which is why Allocate and
// Free test their hOwner with this as well.
bool IsInUse(DWORD nEntry)
{
    return nEntry != VD_CT_BUS_TS_ABSENT && nEntry != VD_CT_BUS_TS_AVAILABLE;
}
} // namespace

VdCtBusTable::VdCtBusTable(OsaMutex* pRootMutex) : m_pRootMutex(pRootMutex) {}

bool VdCtBusTable::Build()
{
    OsaLockGuard guard(m_pRootMutex);
    // Room for all 16 * 32 * 512 = 262144 entries is taken first, so that a lack of memory shows
    // before any entry is changed.
    if (!m_sqEntries.Reserve(ENTRIES))
    {
        return false;
    }
    // Resets the entries of an earlier Build, those held by owners included; on an empty sequence
    // it does nothing and the pushes below make them all.
    for (DWORD& nEntry : m_sqEntries)
    {
        nEntry = VD_CT_BUS_TS_ABSENT;
    }
    while (m_sqEntries.Size() < ENTRIES)
    {
        (void)m_sqEntries.PushBack(VD_CT_BUS_TS_ABSENT); // the room is reserved
    }
    return true;
}

bool VdCtBusTable::IsCtBusIndexValid(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot)
{
    return nCtBus < VD_CT_BUS_COUNT && nHighway < VD_CT_BUS_HIGHWAYS && nTimeslot < VD_CT_BUS_TIMESLOTS;
}

DWORD VdCtBusTable::GetEntry(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot)
{
    OsaLockGuard guard(m_pRootMutex);
    if (!IsBuilt() || !IsCtBusIndexValid(nCtBus, nHighway, nTimeslot))
    {
        return VD_CT_BUS_TS_ABSENT;
    }
    // Bus 1, highway 2, slot 3 lies at (1 * 32 + 2) * 512 + 3 = 17411.
    return m_sqEntries.At(IndexOf(nCtBus, nHighway, nTimeslot));
}

ZorRc VdCtBusTable::MakeCtBusTimeslotAvailable(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot)
{
    OsaLockGuard guard(m_pRootMutex);
    if (!IsBuilt() || !IsCtBusIndexValid(nCtBus, nHighway, nTimeslot))
    {
        return VD_RC_ROOT_CT_AVAILABLE_BAD_INDEX;
    }
    DWORD& nEntry = m_sqEntries.At(IndexOf(nCtBus, nHighway, nTimeslot));
    if (IsInUse(nEntry))
    {
        return VD_RC_ROOT_CT_AVAILABLE_IN_USE;
    }
    // An entry that is already available is written again and counts as success, so the call can
    // be repeated.
    nEntry = VD_CT_BUS_TS_AVAILABLE;
    return ZOR_S_OK;
}

ZorRc VdCtBusTable::MakeCtBusTimeslotUnavailable(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot)
{
    OsaLockGuard guard(m_pRootMutex);
    if (!IsBuilt() || !IsCtBusIndexValid(nCtBus, nHighway, nTimeslot))
    {
        return VD_RC_ROOT_CT_UNAVAILABLE_BAD_INDEX;
    }
    DWORD& nEntry = m_sqEntries.At(IndexOf(nCtBus, nHighway, nTimeslot));
    if (IsInUse(nEntry))
    {
        return VD_RC_ROOT_CT_UNAVAILABLE_IN_USE;
    }
    nEntry = VD_CT_BUS_TS_ABSENT;
    return ZOR_S_OK;
}

// The mutex is taken slot by slot inside the call below. The first failure ends the run, and slots
// handled before it stay available.
ZorRc VdCtBusTable::ApplyHwyTimeSlots(DWORD nCtBus, DWORD nTimeslots)
{
    // A number that is too large is cut to 512, whereas ReshapeCtBus refuses it.
    if (nTimeslots > VD_CT_BUS_TIMESLOTS)
    {
        nTimeslots = VD_CT_BUS_TIMESLOTS;
    }
    for (DWORD nHighway = 0; nHighway < VD_CT_BUS_HIGHWAYS; ++nHighway)
    {
        for (DWORD nTs = 0; nTs < nTimeslots; ++nTs)
        {
            ZorRc rc = MakeCtBusTimeslotAvailable(nCtBus, nHighway, nTs);
            if (ZOR_FAILED(rc))
            {
                return rc;
            }
        }
    }
    return ZOR_S_OK;
}

ZorRc VdCtBusTable::MoveFirst(DWORD nCtBus, DWORD nFrom, DWORD nTo, DWORD* pnHighway, DWORD* pnTimeslot)
{
    // Search and change happen under one lock, so two callers cannot take the same slot. Highway 0
    // is scanned through before highway 1, so the lowest match wins.
    OsaLockGuard guard(m_pRootMutex);
    if (!IsBuilt() || nCtBus >= VD_CT_BUS_COUNT)
    {
        return VD_RC_ROOT_CT_BAD_BUS;
    }
    for (DWORD nHighway = 0; nHighway < VD_CT_BUS_HIGHWAYS; ++nHighway)
    {
        for (DWORD nTs = 0; nTs < VD_CT_BUS_TIMESLOTS; ++nTs)
        {
            DWORD& nEntry = m_sqEntries.At(IndexOf(nCtBus, nHighway, nTs));
            if (nEntry == nFrom)
            {
                nEntry = nTo;
                *pnHighway = nHighway;
                *pnTimeslot = nTs;
                return ZOR_S_OK;
            }
        }
    }
    // A bus without a match answers this and leaves both out values unwritten, so the caller must
    // tell it from ZOR_S_OK before using them.
    return ZOR_S_FALSE;
}

ZorRc VdCtBusTable::AllocateCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner)
{
    if (!IsInUse(hOwner))
    {
        return VD_RC_ROOT_CT_BAD_OWNER; // such an owner would read as absent or available
    }
    return MoveFirst(nCtBus, VD_CT_BUS_TS_AVAILABLE, hOwner, pnHighway, pnTimeslot);
}

ZorRc VdCtBusTable::FreeCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner)
{
    if (!IsInUse(hOwner))
    {
        return VD_RC_ROOT_CT_BAD_OWNER;
    }
    // The place is an output here too: the owner's first slot on the bus is freed, not one the
    // caller picks. Repeating the call until ZOR_S_FALSE frees them all.
    return MoveFirst(nCtBus, hOwner, VD_CT_BUS_TS_AVAILABLE, pnHighway, pnTimeslot);
}

ZorRc VdCtBusTable::ReshapeCtBus(DWORD nCtBus, DWORD nHighways, DWORD nTimeslots)
{
    OsaLockGuard guard(m_pRootMutex);
    if (!IsBuilt() || nCtBus >= VD_CT_BUS_COUNT)
    {
        return VD_RC_ROOT_CT_BAD_BUS;
    }
    if (nHighways > VD_CT_BUS_HIGHWAYS || nTimeslots > VD_CT_BUS_TIMESLOTS)
    {
        return VD_RC_ROOT_CT_RESHAPE_TOO_LARGE;
    }
    DWORD* pBus = &m_sqEntries.At(IndexOf(nCtBus, 0, 0));
    // This pass only looks. Nothing is written until the whole bus is known to be unused, so a
    // refusal leaves its shape as it was.
    for (DWORD i = 0; i < BUS_ENTRIES; ++i)
    {
        if (IsInUse(pBus[i]))
        {
            return VD_RC_ROOT_CT_RESHAPE_IN_USE;
        }
    }
    for (DWORD nHighway = 0; nHighway < VD_CT_BUS_HIGHWAYS; ++nHighway)
    {
        for (DWORD nTs = 0; nTs < VD_CT_BUS_TIMESLOTS; ++nTs)
        {
            // With 4 highways of 128 slots, 512 entries become available and the other 15872 of
            // the bus absent; a zero for either makes the whole bus absent.
            bool bInside = nHighway < nHighways && nTs < nTimeslots;
            pBus[nHighway * VD_CT_BUS_TIMESLOTS + nTs] =
                bInside ? VD_CT_BUS_TS_AVAILABLE : VD_CT_BUS_TS_ABSENT;
        }
    }
    return ZOR_S_OK;
}

ZorRc VdCtBusTable::GetCtBusConnectPoints(DWORD hOwner, CtBusConnectPoint* pPoints, DWORD nMaxPoints,
                                          DWORD* pnPoints)
{
    *pnPoints = 0;
    if (pPoints == nullptr && nMaxPoints > 0)
    {
        return VD_RC_ROOT_CT_LIST_NO_ARRAY;
    }
    OsaLockGuard guard(m_pRootMutex);
    DWORD nFound = 0;
    for (DWORD i = 0; i < m_sqEntries.Size(); ++i)
    {
        if (m_sqEntries.At(i) != hOwner || !IsInUse(hOwner))
        {
            continue;
        }
        // One match more than fits ends the search with a failure, but the array is full by then
        // and *pnPoints equals nMaxPoints.
        if (++nFound > nMaxPoints)
        {
            return VD_RC_ROOT_CT_LIST_TOO_SMALL;
        }
        // Undoes IndexOf: for 17411, 17411 / 16384 = 1 is the bus, 17411 / 512 = 34 and 34 % 32 =
        // 2 the highway, 17411 % 512 = 3 the slot.
        pPoints[nFound - 1] = {i / BUS_ENTRIES, (i / VD_CT_BUS_TIMESLOTS) % VD_CT_BUS_HIGHWAYS,
                               i % VD_CT_BUS_TIMESLOTS};
        *pnPoints = nFound;
    }
    return nFound == 0 ? static_cast<ZorRc>(ZOR_S_FALSE) : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdCtBusTable::CountCtBusConnectPoints(DWORD hOwner, DWORD* pnCount)
{
    OsaLockGuard guard(m_pRootMutex);
    DWORD nCount = 0;
    // An hOwner equal to a marker ends the loop at once and counts 0, so absent or available slots
    // are never reported as owned.
    for (DWORD i = 0; IsInUse(hOwner) && i < m_sqEntries.Size(); ++i)
    {
        nCount += m_sqEntries.At(i) == hOwner ? 1 : 0;
    }
    *pnCount = nCount;
    return nCount == 0 ? static_cast<ZorRc>(ZOR_S_FALSE) : static_cast<ZorRc>(ZOR_S_OK);
}
