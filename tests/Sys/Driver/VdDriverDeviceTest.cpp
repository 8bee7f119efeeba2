// The root device: its attributes 8-11, the close of everything of one owner, its destruction
// with children left, and the registry's "HwyTimeSlots" applied at its start.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include <ZorAttributes.h>
#include "Osa/OsaTime.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdCtBus.h"
#include "Sys/Driver/VdDriver.h"
#include "Sys/Driver/VdDriverDeviceRc.h"
#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
using RootAttributeTest = RootDeviceTest;

// One expected answer of GetAttributeType: the result code and the three outputs, which are
// checked for a failing id as well.
struct AttributeTypeRow
{
    DWORD nId;
    DWORD nType;
    DWORD nSize;
    DWORD bReadOnly;
    ZorRc rc;
};

TEST_F(RootAttributeTest, TypesOfIds8To11)
{
    // The text's size of 9 is eight characters and the terminator. Id 12 is unknown: it fails, yet
    // the outputs are still set, to binary, size 0 and read-only.
    const AttributeTypeRow rows[] = {
        {ZOR_ATTR_DRIVER_VERSION_TEXT, ZOR_ATTR_TYPE_STRING, 9, 1, ZOR_S_OK},
        {ZOR_ATTR_DRIVER_VERSION, ZOR_ATTR_TYPE_BINARY, 8, 1, ZOR_S_OK},
        {ZOR_ATTR_DRIVER_CLOCK_FREQUENCY, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_DRIVER_CLOCK_MODE, ZOR_ATTR_TYPE_BOOL, 4, 0, ZOR_S_OK},
        {12, ZOR_ATTR_TYPE_BINARY, 0, 1, 0x9680E710u},
        {ZOR_ATTR_DEVICE_TYPE, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
    };
    for (const AttributeTypeRow& row : rows)
    {
        // 99 matches no row, so an output that was left unwritten shows up.
        DWORD nType = 99;
        DWORD nSize = 99;
        DWORD bReadOnly = 99;
        EXPECT_EQ(row.rc, m_pRoot->GetAttributeType(row.nId, &nType, &nSize, &bReadOnly)) << row.nId;
        EXPECT_EQ(row.nType, nType) << row.nId;
        EXPECT_EQ(row.nSize, nSize) << row.nId;
        EXPECT_EQ(row.bReadOnly, bReadOnly) << row.nId;
    }
    EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_DRIVER), ReadWord(m_pRoot, ZOR_ATTR_DEVICE_TYPE));
}

TEST_F(RootAttributeTest, TheVersionTextAndRecord)
{
    // The array has room to spare; it is the size passed that counts. 8 is one short of the text
    // with its terminator, and the refused call sets the returned size to 0.
    char szText[16] = {};
    DWORD cbReturned = 77;
    EXPECT_EQ(0x96810309u, m_pRoot->GetAttributeValue(ZOR_ATTR_DRIVER_VERSION_TEXT, szText, 8, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    ASSERT_EQ(ZOR_S_OK, m_pRoot->GetAttributeValue(ZOR_ATTR_DRIVER_VERSION_TEXT, szText, 9, &cbReturned));
    EXPECT_EQ(9u, cbReturned);
    EXPECT_STREQ("1.0-P141", szText);

    BYTE abRecord[8] = {};
    EXPECT_EQ(0x96810809u, m_pRoot->GetAttributeValue(ZOR_ATTR_DRIVER_VERSION, abRecord, 7, &cbReturned));
    ASSERT_EQ(ZOR_S_OK, m_pRoot->GetAttributeValue(ZOR_ATTR_DRIVER_VERSION, abRecord, 8, &cbReturned));
    const BYTE abExpected[8] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8D, 0x00};
    EXPECT_EQ(0, memcmp(abExpected, abRecord, 8));
    // 7 and 3 bytes are both too few for the 8-byte record but have different result codes, so
    // both are pinned here.
    EXPECT_EQ(0x9680FF09u, m_pRoot->GetAttributeValue(ZOR_ATTR_DRIVER_VERSION, abRecord, 3, &cbReturned));
    // The buffer is large enough for the record, so it is the unknown id that is refused.
    EXPECT_EQ(0x96811610u, m_pRoot->GetAttributeValue(13, abRecord, 8, &cbReturned));
}

TEST_F(RootAttributeTest, CounterFrequencyAndTheWritableClockMode)
{
    // The frequency is changed after the root device has started, so the attribute must fetch it
    // at each read and not keep a value from the start.
    WinceTest::SetPerformanceFrequency(3686400);
    EXPECT_EQ(3686400u, ReadWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_FREQUENCY));
    EXPECT_EQ(1u, ReadWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_MODE));
    // The size is right for this attribute, so the refusal comes from its being read-only.
    EXPECT_EQ(0x96813910u, WriteWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_FREQUENCY, 5));
    // The clock mode is written as 4 bytes; a WORD has 2 and is refused although the attribute is
    // writable.
    WORD nShort = 0;
    EXPECT_EQ(0x96812D09u, m_pRoot->SetAttributeValue(ZOR_ATTR_DRIVER_CLOCK_MODE, &nShort, sizeof(nShort)));

    // 0: event stamps are the raw counter; 1: local time in 100-ns units since 1601.
    WinceTest::UseVirtualTime(true);
    ASSERT_EQ(ZOR_S_OK, WriteWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_MODE, 0));
    EXPECT_EQ(0u, ReadWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_MODE));
    long long nRaw = 0;
    OsaQuerySystemTime(&nRaw);
    LARGE_INTEGER counter = {};
    // The counter is read after the stamp, so the stamp cannot be larger, and it may lie less than
    // 1000 ticks behind.
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_LE(nRaw, counter.QuadPart);
    EXPECT_GT(nRaw, counter.QuadPart - 1000);
    ASSERT_EQ(ZOR_S_OK, WriteWord(m_pRoot, ZOR_ATTR_DRIVER_CLOCK_MODE, 1));
    long long nLocal = 0;
    OsaQuerySystemTime(&nLocal);
    // From 1601 to 2000 there are 145731 days of 864000000000 units each, which gives this number.
    // A stamp above it cannot be the small raw counter of mode 0.
    const long long nYear2000In100ns = 125911584000000000LL;
    EXPECT_GT(nLocal, nYear2000In100ns);
}

using RootCloseTest = RootDeviceTest;

TEST_F(RootCloseTest, CloseAllClosesOnlyTheOwnersObjects)
{
    TestBoard* pBoard = AddBoard();
    TestBoardChip* pChip = AddChip(pBoard, 0); // open for OWNER
    // AddChip opens each chip for OWNER, so this one is closed and opened again for the other
    // owner.
    TestBoardChip* pOtherChip = AddChip(pBoard, 1);
    (void)pOtherChip->Close();
    ASSERT_EQ(ZOR_S_OK, pOtherChip->Open(OTHER_OWNER, -1));
    VdPipe* pMine = CreatePipe(64);
    VdPipe* pTheirs = CreatePipe(64, OTHER_OWNER);
    // The handles are taken now because a pipe is gone once it is closed, and its pointer must not
    // be used after that.
    DWORD hMine = pMine->GetHandle();
    DWORD hTheirs = pTheirs->GetHandle();
    (void)pChip->Enable();
    // The chip has to be working before the close, or the stopped state below would prove nothing.
    ASSERT_EQ(ZOR_DEVICE_WORKING, pChip->GetState());

    EXPECT_EQ(ZOR_S_OK, m_pRoot->CloseOwnedDevices(OWNER));
    EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(hMine)); // a closed pipe deletes itself
    EXPECT_EQ(pTheirs, m_pRoot->GetDeviceFromHandle(hTheirs));
    // A closed chip stays under its board, unlike a pipe, so its pointer can still be asked for
    // its state.
    EXPECT_FALSE(pChip->IsOpen());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, pChip->GetState());
    EXPECT_TRUE(pOtherChip->IsOpen());
    EXPECT_EQ(ZOR_S_OK, m_pRoot->CloseOwnedDevices(OWNER)); // nothing left: one pass, 0
    EXPECT_EQ(ZOR_S_OK, m_pRoot->CloseOwnedDevices(OTHER_OWNER));
    EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(hTheirs));
    EXPECT_FALSE(pOtherChip->IsOpen());
}

// A request names its object by handle; one of kind 0 (the driver's own, 0) is the root's.
TEST_F(RootCloseTest, AHandleOfKindZeroNamesNoObjectWhateverItsSlot)
{
    TestBoard* pBoard = AddBoard();
    TestBoardChip* pChip = AddChip(pBoard, 0);
    VdPipe* pPipe = CreatePipe(64);
    // A board, a chip and a pipe go through the same lookup, so the kind check is tried on each of
    // them.
    for (VdDevice* pDevice : std::vector<VdDevice*>{pBoard, pChip, pPipe})
    {
        const DWORD hDevice = pDevice->GetHandle();
        SCOPED_TRACE(hDevice);
        EXPECT_NE(0u, VdHandleKind(hDevice));
        EXPECT_EQ(pDevice, m_pRoot->GetDeviceFromHandle(hDevice));
        // The same slot and sequence without the kind.
        const DWORD hKindZero = hDevice & ~(VD_HANDLE_KIND_MASK << VD_HANDLE_KIND_SHIFT);
        EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(hKindZero));
    }
    // 0 is the driver's own handle, but the lookup answers nullptr for it and not the root device.
    EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(0));
}

// No fixture is used, because the test deletes the root device itself and looks at what is left.
TEST(RootDevice, DestructionDeletesTheChildrenFirstAndUninstallsItself)
{
    VdHandleTable::ResetSequence();
    VdDriverDevice* pRoot = new VdDriverDevice(nullptr);
    ASSERT_EQ(ZOR_S_OK, pRoot->Initialize());
    TestBoard* pBoard = static_cast<TestBoard*>(TestBoard::Create(pRoot, 0));
    ASSERT_TRUE(pRoot->RegisterChild(pBoard));
    // The mask 0xFF makes time slots 0-7 of the chip's highway usable.
    TestBoardChip* pChip = MakeChipOnBoard(pBoard, 0, 0, 0xFFu, 1);
    VdPipe* pPipe = static_cast<VdPipe*>(VdPipe::Create(pRoot, 0));
    ASSERT_TRUE(pRoot->RegisterChild(pPipe));
    ASSERT_EQ(ZOR_S_OK, pPipe->Open(1, -1));
    pPipe->SetCapacity(64);
    const BYTE abMask[1] = {0xFF};
    // The pipe is connected and left so, which makes the deletion below run with a live connection
    // between two of the children.
    ASSERT_EQ(ZOR_S_OK, pChip->ConnectPipe(pPipe, VD_PIPE_END_TO, 0, abMask, 1));
    EXPECT_EQ(pRoot, VdDeviceRegistry::GetCurrent());
    delete pRoot; // children unregister from its tables while they exist (checked by ASan)
    EXPECT_EQ(nullptr, VdDeviceRegistry::GetCurrent());
    EXPECT_EQ(nullptr, VdCtBusTimeslots::GetCurrent());
}

// The driver object reads "HwyTimeSlots" of each CT bus; the root device applies it before the
// CT buses start, and each bus's own start makes all of its time slots usable again.
TEST(RootDevice, RegistryHwyTimeSlotsSeedTheTableBeforeTheCtBusesStart)
{
    // The registry has to be filled before CreateDriver, which reads it. 0x18 is 24, so bus 3 gets
    // time slots 0-23; 0x400 is 1024, more than a highway holds.
    WinceTest::ResetAll();
    ASSERT_TRUE(WinceTest::LoadRegistryFromString(
        "[HKEY_LOCAL_MACHINE\\Drivers\\HwBasesTest\\Parameters\\BoardInterConnect\\3]\n"
        "\"HwyTimeSlots\"=dword:00000018\n"
        "[HKEY_LOCAL_MACHINE\\Drivers\\HwBasesTest\\Parameters\\BoardInterConnect\\5]\n"
        "\"HwyTimeSlots\"=dword:00000400\n"));
    ASSERT_EQ(0, VdDriver::CreateDriver(u"HKEY_LOCAL_MACHINE\\Drivers\\HwBasesTest"));
    {
        // The inner block destroys the root device before UnloadCallback takes away the driver
        // object it was made with.
        VdDriverDevice root(VdDriver::GetDriver());
        EXPECT_EQ(VdDriver::GetDriver()->GetDriverMutex(), root.GetDriverMutex());
        // The table is built on its own first, to see the registry's values before Initialize
        // starts the buses and overwrites them.
        ASSERT_EQ(ZOR_S_OK, root.BuildCtBusTable());
        VdCtBusTable* pTable = root.GetCtBusTable();
        // A step of 31 visits the first and the last highway, 0 and 31.
        for (DWORD nHighway = 0; nHighway < VD_CT_BUS_HIGHWAYS; nHighway += 31)
        {
            EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, pTable->GetEntry(3, nHighway, 23));
            EXPECT_EQ(VD_CT_BUS_TS_ABSENT, pTable->GetEntry(3, nHighway, 24));
            EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, pTable->GetEntry(5, nHighway, 511)); // 1024 is cut to 512
            EXPECT_EQ(VD_CT_BUS_TS_ABSENT, pTable->GetEntry(4, nHighway, 0));
        }
        ASSERT_EQ(ZOR_S_OK, root.Initialize());
        // Time slot 511 of bus 3 was beyond the registry's 24 and is usable now that the bus has
        // started.
        EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, pTable->GetEntry(3, 31, 511));
        EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, pTable->GetEntry(4, 0, 0));
        // Reading the values must leave no registry key open.
        EXPECT_EQ(0u, WinceTest::OpenKeyCount());
    }
    EXPECT_EQ(0, VdDriver::UnloadCallback());
    WinceTest::ResetAll();
}
} // namespace
