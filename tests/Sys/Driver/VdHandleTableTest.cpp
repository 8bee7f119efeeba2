// The device-handle table: handle layout, the sequence counted modulo 4095, stale handles, the
// 65536-slot limit, and the root device's registration rules on top of it.
#include <gtest/gtest.h>

#include <vector>

#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Driver/VdDriverDeviceRc.h"
#include "Sys/Driver/VdHandleTable.h"
#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
// The top four bits are the kind, the next twelve the sequence and the low sixteen the slot. The
// third handle, 0x40020002, is thus kind 4, sequence 2, slot 2.
TEST(VdHandleTable, HandlesPackKindSequenceAndSlot)
{
    // The sequence is shared by all tables, so without the reset the exact values below would
    // depend on the tests that ran earlier.
    VdHandleTable::ResetSequence();
    VdHandleTable table;
    int anObjects[3];
    DWORD ahHandles[3];
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, table.Register(&anObjects[i], VD_HANDLE_KIND_PIPE, &ahHandles[i]));
    }
    EXPECT_EQ(0x40000000u, ahHandles[0]);
    EXPECT_EQ(0x40010001u, ahHandles[1]);
    EXPECT_EQ(0x40020002u, ahHandles[2]);
    EXPECT_EQ(&anObjects[1], table.Lookup(ahHandles[1]));
    // Handle 0 points at slot 0, which is taken by 0x40000000. It must still find nothing, so a
    // look-up has to compare the whole handle and not just use the slot.
    EXPECT_EQ(nullptr, table.Lookup(0));
    EXPECT_EQ(nullptr, table.Lookup(0xFFFFFFFFu));
    EXPECT_EQ(nullptr, table.Lookup(0x40000003u)); // beyond the table
}

TEST(VdHandleTable, AReusedSlotMakesTheOldHandleStale)
{
    VdHandleTable::ResetSequence();
    VdHandleTable table;
    int nFirst = 0;
    int nSecond = 0;
    DWORD hFirst = 0;
    DWORD hSecond = 0;
    DWORD hFound = 0;
    ASSERT_EQ(ZOR_S_OK, table.Register(&nFirst, VD_HANDLE_KIND_HW_DEVICE, &hFirst));
    ASSERT_TRUE(table.Unregister(&nFirst, hFirst, &hFound));
    ASSERT_EQ(ZOR_S_OK, table.Register(&nSecond, VD_HANDLE_KIND_HW_DEVICE, &hSecond));
    // Both objects get slot 0 and have the same kind. Only the sequence differs, 0 for the first
    // and 1 for the second, and that alone makes the old handle stale.
    EXPECT_EQ(VdHandleSlot(hFirst), VdHandleSlot(hSecond));
    EXPECT_NE(hFirst, hSecond);
    EXPECT_EQ(nullptr, table.Lookup(hFirst));
    EXPECT_EQ(&nSecond, table.Lookup(hSecond));
    EXPECT_FALSE(table.Unregister(&nFirst, hFirst, &hFound)); // the slot is someone else's now
    // The third argument brings back the handle found in the slot even when the call is refused,
    // so a caller can tell who holds it.
    EXPECT_EQ(hSecond, hFound);
}

TEST(VdHandleTable, TheSequenceWrapsAfter4095HandlesAndNeverReads0xFFF)
{
    VdHandleTable::ResetSequence();
    VdHandleTable table;
    int nObject = 0;
    DWORD hHandle = 0;
    DWORD hFound = 0;
    // Freeing the object each time keeps it in slot 0 while the sequence runs from 0 to 4094,
    // which is 0xFFE. The next handle reads 0 again where a plain twelve-bit counter would give
    // 0xFFF.
    for (DWORD n = 0; n < 4095; ++n)
    {
        ASSERT_EQ(ZOR_S_OK, table.Register(&nObject, VD_HANDLE_KIND_HW_DEVICE, &hHandle));
        ASSERT_EQ(n, VdHandleSequence(hHandle));
        ASSERT_TRUE(table.Unregister(&nObject, hHandle, &hFound));
    }
    ASSERT_EQ(ZOR_S_OK, table.Register(&nObject, VD_HANDLE_KIND_HW_DEVICE, &hHandle));
    EXPECT_EQ(0u, VdHandleSequence(hHandle));
    EXPECT_EQ(1u, table.GetSlotCount()); // the lowest free slot is used again
}

TEST(VdHandleTable, HoldsAtMost65536Objects)
{
    VdHandleTable table;
    // One object more than the table can hold; the last is first refused and later let in. Chars
    // are enough because only their addresses count.
    std::vector<char> objects(VD_HANDLE_TABLE_MAX_SLOTS + 1);
    DWORD hHandle = 0;
    DWORD hFound = 0;
    DWORD hSlot100 = 0;
    for (DWORD i = 0; i < VD_HANDLE_TABLE_MAX_SLOTS; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, table.Register(&objects[i], VD_HANDLE_KIND_HW_DEVICE, &hHandle));
        // The handle is caught on the way because it cannot be worked out later: this test does
        // not reset the sequence, so its middle bits depend on earlier tests.
        hSlot100 = i == 100 ? hHandle : hSlot100;
    }
    // 0xFFFF is the largest number the slot field can carry, so one more object could not be given
    // a handle of its own.
    EXPECT_EQ(0xFFFFu, VdHandleSlot(hHandle));
    EXPECT_EQ(ZOR_E_OUT_OF_RESOURCES, table.Register(&objects[VD_HANDLE_TABLE_MAX_SLOTS], 1, &hHandle));
    EXPECT_EQ(VD_HANDLE_TABLE_MAX_SLOTS, table.GetSlotCount());
    ASSERT_TRUE(table.Unregister(&objects[100], hSlot100, &hFound));
    ASSERT_EQ(ZOR_S_OK, table.Register(&objects[VD_HANDLE_TABLE_MAX_SLOTS], 1, &hHandle));
    // The gap in the middle is filled, so a full table accepts objects again as soon as any slot
    // is freed.
    EXPECT_EQ(100u, VdHandleSlot(hHandle));
}

using RootHandleTest = RootDeviceTest;

TEST_F(RootHandleTest, TheFirstStartGivesTheCtBusesAndTheFirstBoardTheirHandles)
{
    for (DWORD n = 0; n < VD_CT_BUS_COUNT; ++n)
    {
        VdDevice* pCtBus = nullptr;
        ASSERT_EQ(ZOR_S_OK, m_pRoot->FindChild(ZOR_DEVICE_CT_BUS, static_cast<LONG>(n), &pCtBus));
        // Adding 0x10001 raises sequence and slot by one each, so bus 2 has 0x10020002. The buses
        // use up 0 to 15, and the board added next gets 16, or 0x10, in both fields. This holds
        // only while the buses are the first to register.
        EXPECT_EQ(0x10000000u + n * 0x10001u, pCtBus->GetHandle()) << n;
    }
    EXPECT_EQ(0x10100010u, AddBoard()->GetHandle());
}

TEST_F(RootHandleTest, KindsFollowTheClass)
{
    TestBoard* pBoard = AddBoard();
    TestBoardChip* pChip = AddChip(pBoard, 0);
    VdPipe* pPipe = CreatePipe(64);
    VdDevice* pQueue = VdEventQueue::Create(m_pRoot, 0);
    ASSERT_TRUE(m_pRoot->RegisterChild(pQueue));
    // The logical device hangs under the chip and not under the root, yet its handle comes from
    // the same table, so the root can find it directly.
    VdDevice* pLogical = VdLogicalDevice::Create(pChip, 0);
    ASSERT_TRUE(pChip->RegisterChild(pLogical));
    EXPECT_EQ(VD_HANDLE_KIND_HW_DEVICE, VdHandleKind(pChip->GetHandle()));
    EXPECT_EQ(VD_HANDLE_KIND_LOGICAL_DEVICE, VdHandleKind(pLogical->GetHandle()));
    EXPECT_EQ(VD_HANDLE_KIND_EVENT_QUEUE, VdHandleKind(pQueue->GetHandle()));
    EXPECT_EQ(VD_HANDLE_KIND_PIPE, VdHandleKind(pPipe->GetHandle()));
    EXPECT_EQ(pLogical, m_pRoot->GetDeviceFromHandle(pLogical->GetHandle()));
    EXPECT_EQ(pLogical, pChip->GetDeviceFromHandle(pLogical->GetHandle())); // every device asks the root
}

TEST_F(RootHandleTest, RegistrationAndUnregistrationRules)
{
    TestBoard* pBoard = AddBoard();
    DWORD hBoard = pBoard->GetHandle();
    EXPECT_EQ(VD_RC_ROOT_REGISTER_NULL, m_pRoot->RegisterDeviceHandle(nullptr, nullptr));
    // A refused second registration must not hand out a new handle, because others may already
    // hold the first.
    EXPECT_EQ(VD_RC_ROOT_REGISTER_TWICE, m_pRoot->RegisterDeviceHandle(pBoard, nullptr));
    EXPECT_EQ(hBoard, pBoard->GetHandle());
    EXPECT_EQ(VD_RC_ROOT_UNREGISTER_NULL, m_pRoot->UnregisterDeviceHandle(nullptr));

    // This chip was never registered. Its handle is set by hand to reach the checks one after the
    // other: the kind, then the slot range, then who holds the slot.
    TestBoardChip loose;
    loose.SetHandle(0x70000001u); // kind 7 is malformed
    EXPECT_EQ(VD_RC_ROOT_UNREGISTER_BAD_KIND, m_pRoot->UnregisterDeviceHandle(&loose));
    loose.SetHandle(0x1000FFF0u); // beyond the table
    EXPECT_EQ(VD_RC_ROOT_UNREGISTER_BAD_SLOT, m_pRoot->UnregisterDeviceHandle(&loose));
    loose.SetHandle(hBoard); // the board's slot: only traced, the board keeps it
    EXPECT_EQ(ZOR_S_OK, m_pRoot->UnregisterDeviceHandle(&loose));
    // The call clears the handle in the device passed in even though the table entry belongs to
    // another and stays.
    EXPECT_EQ(VD_NO_HANDLE, loose.GetHandle());
    EXPECT_EQ(pBoard, m_pRoot->GetDeviceFromHandle(hBoard));
}

TEST_F(RootHandleTest, BoardsAreNumberedInOrderAndAFreedNumberIsGivenAgain)
{
    TestBoard* pFirst = AddBoard();
    TestBoard* pSecond = AddBoard();
    EXPECT_EQ(0, pFirst->GetInstance());
    EXPECT_EQ(1, pSecond->GetInstance());
    DWORD hFirst = pFirst->GetHandle();
    // Deleting the board is enough to take it out of the root: its handle no longer resolves and
    // instance 0 is free again.
    delete pFirst;
    EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(hFirst));
    TestBoard* pThird = AddBoard();
    EXPECT_EQ(0, pThird->GetInstance());
    // The instance comes back but the handle does not, since the sequence has moved on.
    EXPECT_NE(hFirst, pThird->GetHandle());
    EXPECT_TRUE(m_pRoot->RegisterChild(pThird)); // registered already: nothing changes
    EXPECT_EQ(0, pThird->GetInstance());
}
} // namespace
