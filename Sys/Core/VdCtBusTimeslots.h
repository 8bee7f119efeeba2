// What pipes and CT buses need of the CT-bus time-slot table that the root device keeps: taking and
// giving back CT-bus time slots for a pipe, marking time slots of a bus usable or not, and listing
// a pipe's time slots. The root device installs its table while it exists; with none installed,
// the pipe and CT-bus operations that need it fail.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

constexpr DWORD VD_CT_BUS_COUNT = 16;
constexpr DWORD VD_CT_BUS_HIGHWAYS = 32;
constexpr DWORD VD_CT_BUS_TIMESLOTS = 512;

// Entries of the table: absent, available, or in use by the pipe whose handle is the value.
constexpr DWORD VD_CT_BUS_TS_ABSENT = 0;
constexpr DWORD VD_CT_BUS_TS_AVAILABLE = 0xFFFFFFFFu;

// One CT-bus time slot, as pipe attribute 18 lists them (12 bytes).
struct CtBusConnectPoint
{
    DWORD m_nCtBus;
    DWORD m_nHighway;
    DWORD m_nTimeslot;
};
static_assert(sizeof(CtBusConnectPoint) == 12, "a connect point is three 32-bit words");

class VdCtBusTimeslots
{
public:
    virtual ~VdCtBusTimeslots() = default;

    // The first available entry of the bus becomes the owner's: 0 with its place, or 1 when
    // none is available (outputs untouched).
    virtual ZorRc AllocateCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner) = 0;
    // The owner's first entry of the bus becomes available: 0 with its place, or 1 when none.
    virtual ZorRc FreeCtBusTimeslot(DWORD nCtBus, DWORD* pnHighway, DWORD* pnTimeslot, DWORD hOwner) = 0;
    // Makes every entry of the bus absent, then highways x time slots of it available, as one
    // step: refused (nothing changed) while a pipe holds an entry of the bus or when the shape
    // is larger than the table.
    virtual ZorRc ReshapeCtBus(DWORD nCtBus, DWORD nHighways, DWORD nTimeslots) = 0;
    // The owner's entries in table order into the array: 0, 1 when it holds none, or reason 28
    // when it holds more than nMaxPoints (those that fit are written). *pnPoints: the number written.
    virtual ZorRc GetCtBusConnectPoints(DWORD hOwner, CtBusConnectPoint* pPoints, DWORD nMaxPoints,
                                        DWORD* pnPoints) = 0;
    // The owner's number of entries: 0, or 1 when it holds none.
    virtual ZorRc CountCtBusConnectPoints(DWORD hOwner, DWORD* pnCount) = 0;

    // The installed table, or null.
    static VdCtBusTimeslots* GetCurrent();
    // Installs the table (null removes it).
    static void SetCurrent(VdCtBusTimeslots* pTable);
};
