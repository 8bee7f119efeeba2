// The plug-and-play base: windows from the resource list, the start, the busy count with its stop
// and removal waits (60000 ms in virtual time), and the interrupt-synchronised call.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdPnpDeviceRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

namespace
{
OsaResourceRange Range(DWORD nStart, DWORD nLength, DWORD nKind)
{
    return OsaResourceRange{nStart, 0, nLength, nKind};
}

// A chip that records the removal notice and answers a chosen synchronised enable.
class RemovalChip : public TestBoardChip
{
public:
    void OnRemove() override { ++m_nRemovals; }
    // Runs inside SyncCall and samples the mutex there, because its state during the call can't be
    // seen once SyncCall has returned. A registry must be current.
    ZorRc OnSyncEnable(DWORD) override
    {
        m_bDriverMutexHeld = OsaIsMutexLocked(VdDeviceRegistry::GetCurrent()->GetDriverMutex());
        return m_rcSyncEnable;
    }
    int m_nRemovals = 0;
    ZorRc m_rcSyncEnable = ZOR_S_OK;
    bool m_bDriverMutexHeld = false;
};

// The registry is declared before the root device, so it is constructed earlier and outlives it.
// The board and its chips are held by plain pointers and registered as children of their parents.
class PnpDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBoard = static_cast<TestBoard*>(TestBoard::Create(&m_root, 0));
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
    }
    // Also ends the virtual time that some tests switch on, so it doesn't reach the next test.
    void TearDown() override { WinceTest::ResetAll(); }

    // The chip needs both links: the parent for its place in the device tree, and the board for
    // the calls that it passes on, such as Lock and Enable.
    RemovalChip* AddRemovalChip()
    {
        RemovalChip* pChip = new RemovalChip();
        pChip->SetParent(m_pBoard);
        pChip->SetBoard(m_pBoard);
        EXPECT_TRUE(m_pBoard->RegisterChild(pChip));
        return pChip;
    }

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

TEST_F(PnpDeviceTest, ConstructedIdentity)
{
    EXPECT_EQ(0xFFFF, m_pBoard->GetRevision());
    // A new board already counts 1, its own hold. The counts in the tests below include it until a
    // stop or removal gives it up.
    EXPECT_EQ(1, m_pBoard->GetBusyCount());
    EXPECT_EQ(nullptr, m_pBoard->GetRegistryPath());
    EXPECT_EQ(VD_NO_CT_BUS, m_pBoard->GetCtBus());
    EXPECT_EQ(m_pBoard, m_pBoard->GetBoard());
    ASSERT_TRUE(m_pBoard->SetRegistryPath(u"Drivers\\Active\\12"));
    // Both sides become strings, because comparing the bare pointers would compare addresses and
    // not the text.
    EXPECT_EQ(std::u16string(u"Drivers\\Active\\12"), std::u16string(m_pBoard->GetRegistryPath()));
}

TEST_F(PnpDeviceTest, A128ByteMemoryRangeIsTheSecondWindow)
{
    m_resources.m_nMemoryRanges = 1;
    m_resources.m_memoryRanges[0] = Range(0x40000, 128, OSA_RESOURCE_KIND_MEMORY);
    m_resources.m_nIoRanges = 1;
    m_resources.m_ioRanges[0] = Range(0x300, 16, OSA_RESOURCE_KIND_IO);
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    // The 128-byte range must not land in the first memory window, which stays 0.
    EXPECT_EQ(0u, m_pBoard->GetStartAddr());
    EXPECT_EQ(0x40000u, m_pBoard->GetStartAddr2());
    EXPECT_EQ(0x300u, m_pBoard->GetShortIoWindow().m_nAddress);
}

TEST_F(PnpDeviceTest, ThePcmciaCardsRangesAndNoInterrupt)
{
    m_resources.m_nIoRanges = 2;
    m_resources.m_ioRanges[0] = Range(0x300, 16, OSA_RESOURCE_KIND_IO);
    m_resources.m_ioRanges[1] = Range(0x320, 32, OSA_RESOURCE_KIND_IO);
    m_resources.m_bInterrupt = 0;
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    EXPECT_EQ(0u, m_pBoard->GetStartAddr());
    EXPECT_EQ(0u, m_pBoard->GetStartAddr2());
    // The 16-byte range becomes the short window and the 32-byte range the other I/O window;
    // without memory ranges both memory addresses stay 0.
    EXPECT_EQ(0x300u, m_pBoard->GetShortIoWindow().m_nAddress);
    EXPECT_EQ(0x320u, m_pBoard->GetIoWindow().m_nAddress);
    EXPECT_EQ(32u, m_pBoard->GetIoWindow().m_nLength);
    EXPECT_EQ(nullptr, m_record.m_pfnIsr); // no callbacks connected
    EXPECT_EQ(&m_record, m_pBoard->GetExternalDeviceRep());
}

TEST_F(PnpDeviceTest, AStartedBoardRunsOnInitOnlyOnce)
{
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    // The repeated start reports success too, but must not run the initialisation a second time.
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    EXPECT_EQ(1, m_pBoard->m_nInits);
}

TEST_F(PnpDeviceTest, AFailingInitOrInterruptMakesTheStartFail)
{
    m_pBoard->m_rcInit = VD_RC_PNP_RESERVED_NOT_IMPLEMENTED;
    EXPECT_EQ(VD_PNP_START_FAILED, m_pBoard->StartDevice(&m_record, &m_resources));
    // The initialisation now succeeds, so the second failure can only come from the interrupt.
    m_pBoard->m_rcInit = ZOR_S_OK;
    m_resources.m_bInterrupt = 1; // Card Services is not there to grant it
    EXPECT_EQ(VD_PNP_START_FAILED, m_pBoard->StartDevice(&m_record, &m_resources));
    // The initialisation was completed before the interrupt was refused, so the board counts as
    // started up although StartDevice reported a failure.
    EXPECT_TRUE(m_pBoard->IsStartedUp());
}

TEST_F(PnpDeviceTest, HoldsCountUpAndDown)
{
    ASSERT_TRUE(m_pBoard->Lock());
    ASSERT_TRUE(m_pBoard->Lock());
    // The board's own hold plus two makes 3.
    EXPECT_EQ(3, m_pBoard->GetBusyCount());
    (void)m_pBoard->Unlock();
    (void)m_pBoard->Unlock();
    EXPECT_EQ(1, m_pBoard->GetBusyCount());
}

TEST_F(PnpDeviceTest, AStopWithOnlyTheCallersHoldDoesNotWaitAndLeavesTheHoldToTheCaller)
{
    WinceTest::UseVirtualTime(true);
    ASSERT_TRUE(m_pBoard->Lock());
    DWORD nBefore = GetTickCount();
    // In virtual time a full wait would move the clock by 60000 ms, so a difference below 1000
    // shows that there was none.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->StopDevice());
    EXPECT_LT(GetTickCount() - nBefore, 1000u);
    // The count was 2, the board's own hold and the caller's. The stop gives up the first and
    // leaves the second, which the caller must still release.
    EXPECT_EQ(1, m_pBoard->GetBusyCount()); // the caller's hold
    EXPECT_FALSE(m_pBoard->Lock());
    // A refused Lock must leave the count as it was, since its caller has no hold to give back.
    EXPECT_EQ(1, m_pBoard->GetBusyCount());
    (void)m_pBoard->Unlock();
    EXPECT_EQ(0, m_pBoard->GetBusyCount());
    (void)m_pBoard->Unlock(); // one too many: never below 0
    EXPECT_EQ(0, m_pBoard->GetBusyCount());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState());
}

TEST_F(PnpDeviceTest, AStopWaits60000msForAnotherHold)
{
    WinceTest::UseVirtualTime(true);
    ASSERT_TRUE(m_pBoard->Lock()); // someone else's
    ASSERT_TRUE(m_pBoard->Lock()); // the caller's
    DWORD nBefore = GetTickCount();
    // The count goes from 3 to 2 when the board's own hold is given up. One hold besides the
    // caller's remains, so the wait runs to its limit; the stop then still returns ZOR_S_OK.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->StopDevice());
    DWORD nWaited = GetTickCount() - nBefore;
    EXPECT_GE(nWaited, 60000u);
    EXPECT_LT(nWaited, 61000u);
    EXPECT_EQ(2, m_pBoard->GetBusyCount());
}

// The count starts at 3 and the stop lowers it to 2. The first Unlock brings it to 1, the
// stopper's own hold, which ends the wait; the second brings it to 0.
TEST_F(PnpDeviceTest, AStopReturnsWhenTheOtherHolderUnlocks)
{
    ASSERT_TRUE(m_pBoard->Lock()); // the other thread's hold
    ASSERT_TRUE(m_pBoard->Lock()); // the stopper's
    std::atomic<bool> bStopped{false};
    std::thread stopper(
        [&]
        {
            (void)m_pBoard->StopDevice();
            bStopped = true;
        });
    // Unlocking before the stopper waits would let the stop finish without waiting. The loop
    // therefore goes on until a thread is waiting on the idle event.
    while (WinceTest::WaiterCount(m_pBoard->GetIdleEvent()->GetHandle()) == 0)
    {
        std::this_thread::yield();
    }
    EXPECT_FALSE(bStopped.load());
    (void)m_pBoard->Unlock();
    stopper.join();
    EXPECT_TRUE(bStopped.load());
    (void)m_pBoard->Unlock();
    EXPECT_EQ(0, m_pBoard->GetBusyCount());
}

TEST_F(PnpDeviceTest, RemovalTellsEveryDeviceOfTheBoardAndRefusesLaterHolds)
{
    RemovalChip* pChip = AddRemovalChip();
    ASSERT_TRUE(m_pBoard->Lock());
    EXPECT_EQ(ZOR_S_OK, m_pBoard->PrepareRemoval());
    EXPECT_EQ(1, pChip->m_nRemovals);
    // Unlike StopDevice, the removal also uses up the caller's hold: 2 becomes 0, and no Unlock
    // may follow for it.
    EXPECT_EQ(0, m_pBoard->GetBusyCount());
    EXPECT_FALSE(m_pBoard->Lock());
    EXPECT_FALSE(pChip->Lock()); // a chip's hold is its board's
}

TEST_F(PnpDeviceTest, ARefusedHoldGivesBackTheParentsHold)
{
    TestBoard* pChildBoard = static_cast<TestBoard*>(TestBoard::Create(m_pBoard, 0));
    ASSERT_TRUE(m_pBoard->RegisterChild(pChildBoard));
    ASSERT_TRUE(pChildBoard->Lock());
    // A hold on the child board also takes one on its parent, so the parent goes from 1 to 2.
    EXPECT_EQ(2, m_pBoard->GetBusyCount());
    (void)pChildBoard->StopDevice();
    // The refused Lock must return whatever hold it took on the parent on the way. If it didn't,
    // the parent would stay at 3 and a later stop of it would wait for a hold that nobody
    // releases.
    EXPECT_FALSE(pChildBoard->Lock());
    EXPECT_EQ(2, m_pBoard->GetBusyCount()); // only the stop caller's hold remains on the parent
    (void)pChildBoard->Unlock();
    EXPECT_EQ(1, m_pBoard->GetBusyCount());
}

TEST_F(PnpDeviceTest, SyncCallRunsTheDevicesSynchronisedPartOnlyWithARecord)
{
    RemovalChip* pChip = AddRemovalChip();
    pChip->m_rcSyncEnable = 0x80001234u;
    // Without a record the chip's result 0x80001234 doesn't come back; the caller sees ZOR_S_FALSE
    // instead.
    EXPECT_EQ(ZOR_S_FALSE, m_pBoard->SyncCall(pChip, VD_SYNC_CALL_ENABLE, 0)); // no record yet
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    EXPECT_EQ(0x80001234u, m_pBoard->SyncCall(pChip, VD_SYNC_CALL_ENABLE, 0));
    EXPECT_EQ(0x80001234u, pChip->Enable()); // a chip's enable runs through its board
}

// The state word changes inside the synchronised call, so that the board's interrupt service
// never sees it apart from the interrupt enable; a failing enable keeps the state, and enable and
// disable change it also when the OS layer refuses the call (no record yet).
TEST_F(PnpDeviceTest, SyncCallChangesTheStateWithTheSynchronisedPart)
{
    // The order matters: a started board keeps its record, so the cases without one must come
    // before the first case that starts it.
    struct Case
    {
        const char* m_pszName;
        bool m_bStarted;
        LONG m_nCode;
        ZorRc m_rcSyncEnable;
        LONG m_nStateBefore;
        LONG m_nStateAfter;
    } aCases[] = {
        {"enable without record", false, VD_SYNC_CALL_ENABLE, ZOR_S_OK, ZOR_DEVICE_STOPPED,
         ZOR_DEVICE_WORKING},
        {"disable without record", false, VD_SYNC_CALL_DISABLE, ZOR_S_OK, ZOR_DEVICE_WORKING,
         ZOR_DEVICE_STOPPED},
        {"enable", true, VD_SYNC_CALL_ENABLE, ZOR_S_OK, ZOR_DEVICE_STOPPED, ZOR_DEVICE_WORKING},
        {"failing enable", true, VD_SYNC_CALL_ENABLE, 0x80001234u, ZOR_DEVICE_STOPPED, ZOR_DEVICE_STOPPED},
        {"disable", true, VD_SYNC_CALL_DISABLE, ZOR_S_OK, ZOR_DEVICE_WORKING, ZOR_DEVICE_STOPPED},
        {"unknown code", true, 2, ZOR_S_OK, ZOR_DEVICE_WORKING, ZOR_DEVICE_WORKING},
    };
    RemovalChip* pChip = AddRemovalChip();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        // Starts the board once, at the first case that needs a record; later cases find the
        // record in place.
        if (c.m_bStarted && m_pBoard->GetExternalDeviceRep() == nullptr)
        {
            ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
        }
        // Each case sets its own starting state, so no result depends on the case before it.
        pChip->SetState(c.m_nStateBefore);
        pChip->m_rcSyncEnable = c.m_rcSyncEnable;
        (void)m_pBoard->SyncCall(pChip, c.m_nCode, 0);
        EXPECT_EQ(c.m_nStateAfter, pChip->GetState());
    }
}

TEST_F(PnpDeviceTest, SyncCallHoldsTheDriverMutexUnlessTheCallerDoes)
{
    RemovalChip* pChip = AddRemovalChip();
    m_record.m_bBoard = 1;
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->SyncCall(pChip, VD_SYNC_CALL_ENABLE, 0));
    EXPECT_TRUE(pChip->m_bDriverMutexHeld);
    // SyncCall took the mutex itself here, so it must have released it on return.
    EXPECT_FALSE(OsaIsMutexLocked(&m_registry.m_driverMutex));

    // A caller that holds it already (the deferred routine) still holds it afterwards.
    ASSERT_TRUE(m_registry.m_driverMutex.Lock());
    // Cleared so that the value checked below comes from the second call and not from the first.
    pChip->m_bDriverMutexHeld = false;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->SyncCall(pChip, VD_SYNC_CALL_ENABLE, 0));
    EXPECT_TRUE(pChip->m_bDriverMutexHeld);
    EXPECT_TRUE(OsaIsMutexLocked(&m_registry.m_driverMutex));
    EXPECT_TRUE(m_registry.m_driverMutex.Unlock());
    // One Unlock is enough to free the mutex, so SyncCall left no additional lock on it.
    EXPECT_FALSE(OsaIsMutexLocked(&m_registry.m_driverMutex));
}

} // namespace
