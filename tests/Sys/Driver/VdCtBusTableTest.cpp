// The CT-bus time-slot table after the root device's start: allocation and freeing in table
// order, make available / unavailable, listing and counting a pipe's time slots, bus numbers.
#include <gtest/gtest.h>

#include "Sys/Driver/VdDriverDeviceRc.h"
#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
// An entry of the table holds its owner's handle itself, so these values must differ from the
// markers VD_CT_BUS_TS_AVAILABLE and VD_CT_BUS_TS_ABSENT.
constexpr DWORD PIPE_OWNER = 0x40050005u; // a pipe's handle
constexpr DWORD OTHER_PIPE = 0x40060006u;

// Each test starts with a fresh root device whose start has made the buses' time slots usable, so
// the first allocation on an untouched bus finds highway 0, time slot 0.
class CtBusTableTest : public RootDeviceTest
{
protected:
    VdCtBusTable* Table() { return m_pRoot->GetCtBusTable(); }

    // A failing ASSERT in this helper leaves the helper alone and not the calling test, which then
    // goes on with fewer entries than it asked for.
    void Allocate(DWORD nCtBus, DWORD hOwner, DWORD nCount)
    {
        for (DWORD i = 0; i < nCount; ++i)
        {
            DWORD nHighway = 0;
            DWORD nTimeslot = 0;
            ASSERT_EQ(ZOR_S_OK, Table()->AllocateCtBusTimeslot(nCtBus, &nHighway, &nTimeslot, hOwner));
        }
    }
};

TEST_F(CtBusTableTest, AllocationTakesTheFirstAvailableEntriesInTableOrder)
{
    // 99 is no expected answer, so the zeros below show that the call wrote both outputs.
    DWORD nHighway = 99;
    DWORD nTimeslot = 99;
    ASSERT_EQ(ZOR_S_OK, Table()->AllocateCtBusTimeslot(2, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(0u, nHighway);
    EXPECT_EQ(0u, nTimeslot);
    ASSERT_EQ(ZOR_S_OK, Table()->AllocateCtBusTimeslot(2, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(0u, nHighway);
    EXPECT_EQ(1u, nTimeslot);
    EXPECT_EQ(PIPE_OWNER, Table()->GetEntry(2, 0, 1));
    // Freeing releases the owner's first entry in table order, here time slot 0 and not the newer
    // 1, and the outputs tell which entry it was.
    ASSERT_EQ(ZOR_S_OK, Table()->FreeCtBusTimeslot(2, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(0u, nTimeslot);
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Table()->GetEntry(2, 0, 0));
}

TEST_F(CtBusTableTest, AFullBusAndAnOwnerWithNothingAnswer1)
{
    // One highway with two time slots makes the bus small enough for two allocations to fill it.
    ASSERT_EQ(ZOR_S_OK, Table()->ReshapeCtBus(4, 1, 2));
    Allocate(4, PIPE_OWNER, 2);
    DWORD nHighway = 77;
    DWORD nTimeslot = 77;
    EXPECT_EQ(ZOR_S_FALSE, Table()->AllocateCtBusTimeslot(4, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(77u, nHighway); // outputs untouched
    // The bus is full, but with PIPE_OWNER's entries; an owner that holds none of them gets
    // ZOR_S_FALSE and not an error.
    EXPECT_EQ(ZOR_S_FALSE, Table()->FreeCtBusTimeslot(4, &nHighway, &nTimeslot, OTHER_PIPE));
}

TEST_F(CtBusTableTest, AHeldEntryCannotBeMadeAvailableOrUnavailable)
{
    Allocate(2, PIPE_OWNER, 1);
    EXPECT_EQ(0x96882718u, Table()->MakeCtBusTimeslotUnavailable(2, 0, 0));
    EXPECT_EQ(0x96880918u, Table()->MakeCtBusTimeslotAvailable(2, 0, 0));
    EXPECT_EQ(PIPE_OWNER, Table()->GetEntry(2, 0, 0));
    // Time slot 1 is free, so unlike the held slot 0 it may change state.
    EXPECT_EQ(ZOR_S_OK, Table()->MakeCtBusTimeslotUnavailable(2, 0, 1));
    EXPECT_EQ(ZOR_S_OK, Table()->MakeCtBusTimeslotUnavailable(2, 0, 1)); // absent stays absent
    EXPECT_EQ(VD_CT_BUS_TS_ABSENT, Table()->GetEntry(2, 0, 1));
    EXPECT_EQ(ZOR_S_OK, Table()->MakeCtBusTimeslotAvailable(2, 0, 1));
    // The one entry still held, time slot 0, is enough to refuse a new shape for the whole bus.
    EXPECT_EQ(VD_RC_ROOT_CT_RESHAPE_IN_USE, Table()->ReshapeCtBus(2, 32, 512));
}

TEST_F(CtBusTableTest, IndicesOutsideTheTableAndBusNumbersAbove15AreRefused)
{
    // Each index is one past its last valid value: highway 31, time slot 511, bus 15.
    EXPECT_EQ(0x96880C09u, Table()->MakeCtBusTimeslotAvailable(0, 32, 0));
    EXPECT_EQ(0x96882A09u, Table()->MakeCtBusTimeslotUnavailable(0, 0, 512));
    EXPECT_EQ(0x96880C09u, Table()->MakeCtBusTimeslotAvailable(16, 0, 0));
    DWORD nHighway = 0;
    DWORD nTimeslot = 0;
    EXPECT_EQ(VD_RC_ROOT_CT_BAD_BUS, Table()->AllocateCtBusTimeslot(16, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(VD_RC_ROOT_CT_BAD_BUS,
              Table()->FreeCtBusTimeslot(0xFFFFFFFFu, &nHighway, &nTimeslot, PIPE_OWNER));
    EXPECT_EQ(VD_RC_ROOT_CT_BAD_BUS, Table()->ReshapeCtBus(16, 1, 1));
    // With the marker as owner, an allocated entry would still look available.
    EXPECT_EQ(VD_RC_ROOT_CT_BAD_OWNER,
              Table()->AllocateCtBusTimeslot(0, &nHighway, &nTimeslot, VD_CT_BUS_TS_AVAILABLE));
    EXPECT_FALSE(VdCtBusTable::IsCtBusIndexValid(15, 31, 512));
    EXPECT_TRUE(VdCtBusTable::IsCtBusIndexValid(15, 31, 511));
}

TEST_F(CtBusTableTest, ListingAndCountingAPipesTimeslots)
{
    // The count is set to 0 even when the owner has nothing, so the 5 must not survive.
    DWORD nCount = 5;
    EXPECT_EQ(ZOR_S_FALSE, Table()->CountCtBusConnectPoints(PIPE_OWNER, &nCount));
    EXPECT_EQ(0u, nCount);
    // PIPE_OWNER ends up with time slots 0 and 1 of bus 1 and 0 of bus 9; OTHER_PIPE gets time
    // slot 2 of bus 1.
    Allocate(1, PIPE_OWNER, 2);
    Allocate(9, PIPE_OWNER, 1);
    Allocate(1, OTHER_PIPE, 1);
    EXPECT_EQ(ZOR_S_OK, Table()->CountCtBusConnectPoints(PIPE_OWNER, &nCount));
    EXPECT_EQ(3u, nCount);
    CtBusConnectPoint aPoints[3] = {};
    DWORD nPoints = 0;
    // Room for two of three points is an error, yet the first two are filled in and counted.
    EXPECT_EQ(0x9688461Cu, Table()->GetCtBusConnectPoints(PIPE_OWNER, aPoints, 2, &nPoints));
    EXPECT_EQ(2u, nPoints);
    EXPECT_EQ(1u, aPoints[1].m_nCtBus);
    EXPECT_EQ(1u, aPoints[1].m_nTimeslot);
    ASSERT_EQ(ZOR_S_OK, Table()->GetCtBusConnectPoints(PIPE_OWNER, aPoints, 3, &nPoints));
    EXPECT_EQ(3u, nPoints);
    EXPECT_EQ(9u, aPoints[2].m_nCtBus);
    EXPECT_EQ(0u, aPoints[2].m_nHighway);
    EXPECT_EQ(0u, aPoints[2].m_nTimeslot);
    EXPECT_EQ(ZOR_S_FALSE, Table()->GetCtBusConnectPoints(0x40070007u, aPoints, 3, &nPoints));
}
} // namespace
