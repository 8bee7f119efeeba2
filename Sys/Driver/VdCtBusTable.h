// The CT-bus time-slot table of the root device: for each of 16 CT buses, 32 highways and 512
// time slots one word (absent, available, or the handle of the pipe that holds it). Every
// operation holds the root mutex for its whole run and calls nothing outside the table.
#pragma once

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdCtBusTimeslots.h"
#include "Sys/Core/VdSequence.h"

class VdCtBusTable : public VdCtBusTimeslots
{
public:
    // The table uses the root device's mutex.
    explicit VdCtBusTable(OsaMutex* pRootMutex);
    ~VdCtBusTable() override = default;

    VdCtBusTable(const VdCtBusTable&) = delete;
    VdCtBusTable& operator=(const VdCtBusTable&) = delete;

    // Makes the table (again) with every entry absent; false without memory.
    bool Build();
    bool IsBuilt() const { return m_sqEntries.Size() == ENTRIES; }

    static bool IsCtBusIndexValid(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot);
    // The entry's value (VD_CT_BUS_TS_ABSENT for an index outside the table).
    DWORD GetEntry(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot);

    ZorRc MakeCtBusTimeslotAvailable(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot);
    ZorRc MakeCtBusTimeslotUnavailable(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot);
    // Time slots 0 to nTimeslots - 1 of every highway of the bus become available (the
    // registry's "HwyTimeSlots"; at most 512).
    ZorRc ApplyHwyTimeSlots(DWORD nCtBus, DWORD nTimeslots);

    ZorRc AllocateCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner) override;
    ZorRc FreeCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner) override;
    ZorRc ReshapeCtBus(DWORD nCtBus, DWORD nHighways, DWORD nTimeslots) override;
    ZorRc GetCtBusConnectPoints(DWORD hOwner, CtBusConnectPoint* pPoints, DWORD nMaxPoints,
                                DWORD* pnPoints) override;
    ZorRc CountCtBusConnectPoints(DWORD hOwner, DWORD* pnCount) override;

private:
    static constexpr DWORD BUS_ENTRIES = VD_CT_BUS_HIGHWAYS * VD_CT_BUS_TIMESLOTS;
    static constexpr DWORD ENTRIES = VD_CT_BUS_COUNT * BUS_ENTRIES;

    static DWORD IndexOf(DWORD nCtBus, DWORD nHighway, DWORD nTimeslot)
    {
        return (nCtBus * VD_CT_BUS_HIGHWAYS + nHighway) * VD_CT_BUS_TIMESLOTS + nTimeslot;
    }
    // Moves the first entry of the bus equal to nFrom to nTo; 0 with its place, or 1.
    ZorRc MoveFirst(DWORD nCtBus, DWORD nFrom, DWORD nTo, DWORD* pnHighway, DWORD* pnTimeslot);

    OsaMutex* m_pRootMutex;
    VdSequence<DWORD> m_sqEntries;
};
