// The hardware device base on a test board: highways, reset and interrupt forwarding through the
// register bus by (hardware type, instance), the reset-cycle waits, register misuse and the class
// defaults.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <wince_test.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaMutex.h"
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPnpDevice.h"
#include "Sys/Core/VdPnpDeviceRc.h"
#include "Sys/Core/VdRegisterBus.h"
#include "tests/Sys/Core/ContainerAllocWatch.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

namespace
{
using Log = std::vector<std::string>;

// Sets up a root, a test board under it and a chip under the board. The tests call the chip or the
// board and then read the log of the board's fake register bus to see what arrived there. Carry
// makes the chip known to the board, and its entries in the log then bear the name "9.1".
class HwDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The board comes first because the chip is created with it as parent.
        m_pBoard = static_cast<TestBoard*>(TestBoard::Create(&m_root, 0));
        ASSERT_NE(nullptr, m_pBoard);
        m_pBoard->SetInstance(0);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_pChip = static_cast<TestBoardChip*>(TestBoardChip::Create(m_pBoard, 0));
        // Set before registering, since a parent refuses a child whose type and instance are
        // already taken.
        m_pChip->SetInstance(1);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pChip));
        m_pBoard->Carry(m_pChip, "9.1");
    }
    void TearDown() override { WinceTest::ResetAll(); }

    FakeRegisterBus& Bus() { return m_pBoard->Bus(); }

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    // Neither pointer is owned here: the root deletes the board, and the board deletes the chip.
    TestBoard* m_pBoard = nullptr;
    TestBoardChip* m_pChip = nullptr;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

TEST_F(HwDeviceTest, ConstructedWithNothingUsableAndDefaults)
{
    VdHwDevice device;
    EXPECT_EQ(0, device.GetHighwayCount());
    EXPECT_EQ(1, device.GetRegisterMapMode());
    EXPECT_FALSE(device.IsStartedUp());
    EXPECT_EQ(0u, device.GetDspClkInFrequency());
    for (LONG i = 0; i < VD_MAX_HIGHWAYS; ++i)
    {
        // A highway that is not set up still has a map that can be read, and its slots count as
        // taken. Code that looks for a free slot finds none there and needs no check of its own.
        EXPECT_EQ(VD_TIMESLOT_TAKEN, device.GetAvailabilityMap(i)[0]);
        EXPECT_EQ(VD_TIMESLOT_TAKEN, device.GetInUseMap(i)[511]);
    }
    EXPECT_TRUE(device.IsKindOf(&VdDevice::s_ClassInfo));
    EXPECT_EQ(ZOR_DEVICE_UNKNOWN, device.GetApiDeviceType());
}

TEST_F(HwDeviceTest, HighwayFromABitMaskMakesOnlyItsTimeslotsUsable)
{
    const LONG anHighways[] = {4};
    // Bit n of the mask stands for time slot n, so 0x80000001 frees slots 0 and 31. Slots 32 to
    // 511 are beyond the mask and stay taken.
    const DWORD anMasks[] = {0x80000001u};
    ASSERT_EQ(ZOR_S_OK, m_pChip->SetupHighwaysFromBitMasks(1, anHighways, anMasks));
    LONG nIndex = -1;
    // The maps are addressed by index, not by highway number: number 4 was given first and has
    // index 0.
    ASSERT_EQ(ZOR_S_OK, m_pChip->GetHighwayIndex(4, &nIndex));
    EXPECT_EQ(0, nIndex);
    const BYTE* pMap = m_pChip->GetAvailabilityMap(0);
    for (DWORD nTs = 0; nTs < VD_HIGHWAY_TIMESLOTS; ++nTs)
    {
        BYTE nExpected = nTs == 0 || nTs == 31 ? VD_TIMESLOT_FREE : VD_TIMESLOT_TAKEN;
        EXPECT_EQ(nExpected, pMap[nTs]) << nTs;
        // After the set-up both maps agree: what is available is not yet in use.
        EXPECT_EQ(nExpected, m_pChip->GetInUseMap(0)[nTs]) << nTs;
    }
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAY_NOT_SET_UP, m_pChip->GetHighwayIndex(5, &nIndex));
}

TEST_F(HwDeviceTest, HighwayCountOutside0To48IsRefused)
{
    LONG anHighways[49] = {};
    DWORD anMasks[49] = {};
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAYS_BAD_COUNT, m_pChip->SetupHighwaysFromBitMasks(-1, anHighways, anMasks));
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAYS_BAD_COUNT, m_pChip->SetupHighwaysFromBitMasks(49, anHighways, anMasks));
    // The upper limit itself is accepted. The entries carry the same highway number, 0, and the
    // set-up does not object to that.
    EXPECT_EQ(ZOR_S_OK, m_pChip->SetupHighwaysFromBitMasks(48, anHighways, anMasks));
    EXPECT_EQ(48, m_pChip->GetHighwayCount());
}

// The maps take the memory of the highways set up, no more: two maps of 512 bytes each; a set-up
// with fewer highways leaves the others unusable; one without memory changes nothing.
TEST_F(HwDeviceTest, HighwayMapsTakeTheMemoryOfTheHighwaysSetUp)
{
    ContainerAllocWatch allocations;
    const LONG anHighways[] = {4, 20, 7};
    const DWORD anMasks[] = {0x1u, 0x2u, 0x4u};
    ASSERT_EQ(ZOR_S_OK, m_pChip->SetupHighwaysFromBitMasks(3, anHighways, anMasks));
    // Both maps of the three highways come from one block of 3 * 2 * 512 = 3072 bytes.
    EXPECT_EQ(1u, allocations.Count());
    EXPECT_EQ(3u * 2u * VD_HIGHWAY_TIMESLOTS, allocations.LastSize());
    ASSERT_EQ(ZOR_S_OK, m_pChip->SetupHighwaysFromBitMasks(2, anHighways, anMasks));
    // Fewer highways get a new block of 2048 bytes; the larger one is not kept.
    EXPECT_EQ(2u * 2u * VD_HIGHWAY_TIMESLOTS, allocations.LastSize());
    // Index 1 is highway 20, whose mask 0x2 frees slot 1.
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pChip->GetAvailabilityMap(1)[1]);
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pChip->GetAvailabilityMap(2)[2]); // no longer set up
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pChip->GetInUseMap(2)[2]);
    LONG nIndex = -1;
    // Highway 7 had index 2 and left with the smaller set-up.
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAY_NOT_SET_UP, m_pChip->GetHighwayIndex(7, &nIndex));

    allocations.Refuse(true);
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAYS_NO_MEMORY,
              m_pChip->SetupHighwaysFromBitMasks(3, anHighways + 1, anMasks + 1));
    // The refusal comes before the old set-up is given up: the count is still 2, highway 20 is
    // still at index 1 and slot 0 of the first highway is still free.
    EXPECT_EQ(2, m_pChip->GetHighwayCount());
    ASSERT_EQ(ZOR_S_OK, m_pChip->GetHighwayIndex(20, &nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pChip->GetInUseMap(0)[0]);

    // No highway needs no memory.
    allocations.Reset();
    ASSERT_EQ(ZOR_S_OK, m_pChip->SetupHighwaysFromBitMasks(0, anHighways, anMasks));
    EXPECT_EQ(0u, allocations.Count());
    EXPECT_EQ(0, m_pChip->GetHighwayCount());
    // This slot was free a moment ago; with no highway set up, index 0 reads as taken again.
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pChip->GetAvailabilityMap(0)[0]);
}

TEST_F(HwDeviceTest, ResetAndInterruptGoToTheBoardByHardwareTypeAndInstance)
{
    ASSERT_EQ(ZOR_S_OK, m_pChip->HwResetOn());
    ASSERT_EQ(ZOR_S_OK, m_pChip->HwResetOff());
    ASSERT_EQ(ZOR_S_OK, m_pChip->HwResetCycle(0));
    // The wait time is handed on to the board as it is and ends up in the log entry.
    ASSERT_EQ(ZOR_S_OK, m_pChip->WaitHwInterrupt(250));
    // The synchronised part of an enable runs once the board has its OS-layer record.
    ASSERT_EQ(VD_PNP_START_OK, m_pBoard->StartDevice(&m_record, &m_resources));
    (void)m_pChip->Open(7, -1);
    ASSERT_EQ(ZOR_S_OK, m_pChip->Enable());
    ASSERT_EQ(ZOR_S_OK, m_pChip->Disable());
    // The second reset pair comes from HwResetCycle, which is an on followed by an off. The last
    // two entries come from Enable and Disable, which switch the chip's interrupt at the board.
    EXPECT_EQ((Log{"reset-on 9.1", "reset-off 9.1", "reset-on 9.1", "reset-off 9.1", "irq-wait 9.1 250",
                   "irq-on 9.1", "irq-off 9.1"}),
              Bus().Log());
}

TEST_F(HwDeviceTest, ResetFailuresOfTheBoardArePassedOnButInterruptFailuresAreNot)
{
    // The two failures have different numbers, so a result taken from the wrong one would show.
    const ZorRc rcNoReset = ZorMakeRc(90, 1, ZOR_E_NOT_IMPLEMENTED);
    Bus().m_rcReset = rcNoReset;
    Bus().m_rcInterrupt = ZorMakeRc(90, 2, ZOR_E_NOT_IMPLEMENTED);
    EXPECT_EQ(rcNoReset, m_pChip->HwResetCycle(10));
    EXPECT_EQ((Log{"reset-on 9.1"}), Bus().Log()); // the cycle stops at the failure
    // Called directly, so the board need not be started. Switching the interrupt fails with
    // m_rcInterrupt, yet the enable goes on and answers ZOR_S_OK.
    EXPECT_EQ(ZOR_S_OK, m_pChip->OnSyncEnable(0));
}

TEST_F(HwDeviceTest, TheBoardItselfAndADeviceWithoutBoardNeedNoReset)
{
    // The board has no board above it to ask, so its reset succeeds without an entry on its own
    // bus.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->HwResetOn());
    EXPECT_EQ(ZOR_S_OK, m_pBoard->HwResetCycle(10));
    VdHwDevice orphan;
    EXPECT_EQ(ZOR_S_OK, orphan.HwResetCycle(10));
    // A reset can be left out without a board, but a wait for an interrupt has nothing to wait on
    // and must fail.
    EXPECT_EQ(VD_RC_HWDEV_WAIT_IRQ_NO_BOARD, orphan.WaitHwInterrupt(1));
    EXPECT_TRUE(Bus().Log().empty());
}

// The waits of a reset cycle, measured in virtual time between the board's log lines.
TEST_F(HwDeviceTest, ResetCycleBusyWaitsInSteps49WhenInsideALock)
{
    // With a virtual clock the measured waits do not depend on how busy the machine is.
    WinceTest::UseVirtualTime(true);
    WinceTest::SetReadStep(100); // one counter count per read
    // The lambda ends the life of the guard and the mutex, so that the second measurement below
    // runs outside a lock.
    const long long nWaitedInLock = [this]
    {
        OsaMutex mutex;
        OsaLockGuard guard(&mutex);
        Bus().ClearLog();
        (void)m_pChip->HwResetCycle(100);
        std::vector<long long> times = Bus().LogTimesUs();
        // The log was cleared just before, so entry 0 is the reset going on and entry 1 the reset
        // going off; the difference is the wait between them.
        return times[1] - times[0];
    }();
    Bus().ClearLog();
    (void)m_pChip->HwResetCycle(100);
    std::vector<long long> times = Bus().LogTimesUs();
    const long long nWaitedPassive = times[1] - times[0];
    // Inside a lock the 100 microseconds are waited in steps of 49: two steps give 98, which is
    // too short, so a third brings it to 147. Outside a lock the wait is 100. The upper bounds
    // leave a little room for the clock counts that the reads themselves add.
    EXPECT_GE(nWaitedInLock, 147); // three busy waits of 49
    EXPECT_LT(nWaitedInLock, 150);
    EXPECT_GE(nWaitedPassive, 100);
    EXPECT_LT(nWaitedPassive, 103);
}

TEST_F(HwDeviceTest, RegisterOperationsOfTheBaseAreMisuse)
{
    // A plain VdHwDevice is used here, because a derived class may bring register operations of
    // its own.
    VdHwDevice device;
    BYTE nByte = 0;
    WORD nWord = 0;
    DWORD nDword = 0;
    BYTE abBuffer[2] = {};
    WORD awBuffer[2] = {};
    const ZorRc rcMisuse = VD_RC_HWDEV_REGISTER_NOT_IMPLEMENTED;
    EXPECT_EQ(rcMisuse, device.WriteReg32(0, 1));
    EXPECT_EQ(rcMisuse, device.ReadReg32(0, &nDword));
    EXPECT_EQ(rcMisuse, device.WriteReg16(0, 1));
    EXPECT_EQ(rcMisuse, device.ReadReg16(0, &nWord));
    EXPECT_EQ(rcMisuse, device.WriteReg8(0, 1));
    EXPECT_EQ(rcMisuse, device.ReadReg8(0, &nByte));
    EXPECT_EQ(rcMisuse, device.ReadReg2x8Buf(0, 1, awBuffer, 2));
    EXPECT_EQ(rcMisuse, device.ReadReg2x8(0, 1, &nWord));
    EXPECT_EQ(rcMisuse, device.WriteReg2x8Buf(0, 1, awBuffer, 2));
    EXPECT_EQ(rcMisuse, device.WriteReg2x8(0, 1, 2));
    EXPECT_EQ(rcMisuse, device.Read2Reg8(0, 1, &nByte, &nByte));
    // There is no result to compare for these two; they just have to return.
    device.WriteBufToOneReg8(0, abBuffer, 2);
    device.ReadBufFromOneReg8(0, abBuffer, 2);
}

TEST_F(HwDeviceTest, ClassDefaultsOfPipesAndLogicalDevices)
{
    VdHwDevice device;
    // Starts as a valid pointer, so that the null found after the failed create shows that the
    // output was cleared.
    VdDevice* pCreated = &device;
    EXPECT_EQ(VD_RC_HWDEV_CONNECT_PIPE_NOT_IMPLEMENTED, device.ConnectPipe(nullptr, 0, 0, nullptr, 0));
    // By default the from end of a pipe has nothing to do and succeeds, while the to end reports
    // that the class has not implemented it. Disabling follows the same split.
    EXPECT_EQ(ZOR_S_OK, device.EnablePipe(nullptr, VD_PIPE_END_FROM));
    EXPECT_EQ(VD_RC_HWDEV_ENABLE_PIPE_NOT_IMPLEMENTED, device.EnablePipe(nullptr, VD_PIPE_END_TO));
    EXPECT_EQ(ZOR_S_OK, device.DisablePipe(nullptr, VD_PIPE_END_FROM));
    EXPECT_EQ(VD_RC_HWDEV_DISABLE_PIPE_NOT_IMPLEMENTED, device.DisablePipe(nullptr, VD_PIPE_END_TO));
    EXPECT_EQ(VD_RC_HWDEV_CREATE_LOGICAL_NOT_IMPLEMENTED, device.CreateLogicalDevice(0, -9, &pCreated));
    EXPECT_EQ(nullptr, pCreated);
    EXPECT_EQ(VD_RC_HWDEV_CONNECT_LOGICAL_NOT_IMPLEMENTED,
              device.ConnectLogicalDevice(nullptr, 0, nullptr, 0));
    EXPECT_EQ(VD_RC_HWDEV_DISCONNECT_LOGICAL_NOT_IMPLEMENTED,
              device.DisconnectLogicalDevice(nullptr, 0, nullptr, 0));
    // The text is set beforehand: the default answers ZOR_S_OK and leaves the buffer as it is.
    char szText[8] = "id";
    EXPECT_EQ(ZOR_S_OK, device.IdentifyProgrammableLogic(szText, sizeof(szText)));
    EXPECT_STREQ("id", szText);
}

TEST_F(HwDeviceTest, RegisterOffsetsAreTranslatedByTheBoardWithTheMapWord)
{
    Bus().m_nRegisterStride = 2;
    // The offset is multiplied by the board's stride and the chip's map mode: 0x10 * 2 * 1 = 0x20,
    // and with mode 4 it is 0x10 * 2 * 4 = 0x80.
    EXPECT_EQ(0x20u, m_pChip->MapRegisterOffset(0x10));
    m_pChip->SetRegisterMapMode(4);
    EXPECT_EQ(0x80u, m_pChip->MapRegisterOffset(0x10));
    VdHwDevice orphan;
    // Without a board there is no translation, and the offset comes back unchanged.
    EXPECT_EQ(0x10u, orphan.MapRegisterOffset(0x10));
}

TEST_F(HwDeviceTest, StartUpStoresTheWindowsAndMarksStartedOnSuccess)
{
    EXPECT_EQ(ZOR_S_OK, m_pChip->StartUp(0x2000, 0x3000));
    EXPECT_EQ(0x2000u, m_pChip->GetStartAddr());
    EXPECT_EQ(0x3000u, m_pChip->GetStartAddr2());
    EXPECT_TRUE(m_pChip->IsStartedUp());
    // A started device is not yet running: it is ready to be enabled and reports itself as
    // stopped.
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pChip->GetState());
    // Makes the board's initialisation fail. StartUp hands the code on unchanged, and the board
    // does not count as started.
    m_pBoard->m_rcInit = VD_RC_PNP_RESERVED_NOT_IMPLEMENTED;
    EXPECT_EQ(VD_RC_PNP_RESERVED_NOT_IMPLEMENTED, m_pBoard->StartUp(1, 2));
    EXPECT_FALSE(m_pBoard->IsStartedUp());
}

// The root device's register requests reach a board's own register operations: on the test
// board they reach its bus, with their width.
TEST_F(HwDeviceTest, TheTestBoardsRegisterOperationsReachItsBus)
{
    // Gives the two registers their first values, which the reads return until a write replaces
    // them.
    Bus().ScriptRegister(0x11, 0x34);
    Bus().ScriptRegister(0x20, 0xBEEF);
    BYTE nByte = 0;
    WORD nWord = 0;
    DWORD nDword = 0;
    (void)m_pBoard->ReadReg8(0x11, &nByte);
    (void)m_pBoard->WriteReg8(0x11, 0x12);
    (void)m_pBoard->ReadReg16(0x20, &nWord);
    (void)m_pBoard->WriteReg32(0x20, 0x12345678);
    (void)m_pBoard->ReadReg32(0x20, &nDword);
    (void)m_pBoard->WriteReg16(0x20, 0x5678);
    EXPECT_EQ(0x34, nByte);
    EXPECT_EQ(0xBEEF, nWord);
    EXPECT_EQ(0x12345678u, nDword);
    // The 16-bit write came last, so its value is the one found in the register.
    EXPECT_EQ(0x5678u, Bus().RegisterValue(0x20));
    // The entries appear in the order of the calls and show the width: a plain R or W is 8 bits
    // wide, the others carry 16 or 32.
    EXPECT_EQ((Log{"R 0x11=34", "W 0x11=12", "R16 0x20=BEEF", "W32 0x20=12345678", "R32 0x20=12345678",
                   "W16 0x20=5678"}),
              Bus().Log());
}
} // namespace
