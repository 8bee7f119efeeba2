// The driver object's side of the OS layer: the entry and its callback table, adding, naming,
// notifying and removing boards, the root device's life, and the registry values of the CT buses.
#include <gtest/gtest.h>
#include <wince_test.h>

#include <ZorDriverIoctl.h>
#include "Osa/windowsce/OsaExternalDevice.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "Sys/Driver/VdDriver.h"
#include "Sys/Driver/VdDriverDevice.h"
#include "Sys/Driver/VdDriverRc.h"
#include "tests/Sys/Driver/DriverSession.h"
#include "tests/support/TestBoard.h"

namespace
{
// Paired with the maker's vendor id, this id passes the vendor check and fails only at board
// creation, so an add with it leaves a root device but no board.
constexpr DWORD UNSUPPORTED_DEVICE_ID = 1044;

// Copies by the stored length and does not stop at a NUL, so a stray NUL inside the text makes a
// comparison fail.
std::u16string Text(const OsaSharedString& text)
{
    return std::u16string(text.GetBuffer(), text.GetLength());
}
} // namespace

// Plays the part of the OS layer: loads the driver, adds and removes boards through the callback
// table and unloads at the end. The registry, the virtual clock, the board class table and the
// driver object are process-wide, so each test starts from a reset and has to hand them back.
class VdDriverLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::UseVirtualTime(true);
        // The class table outlives the test, so the entry replaced here is kept for TearDown to
        // put back.
        m_pFormerClass =
            VdBoardClassTable::SetClassInfo(DRIVER_TEST_BOARD_DEVICE_ID, &TestBoard::s_ClassInfo);
        // OsaOnLoad has to come before the entry: it empties the callback table that VdDriverEntry
        // then fills. In the other order the driver would be loaded with no callbacks hooked.
        OsaOnLoad();
        ASSERT_EQ(0, VdDriverEntry(DRIVER_SESSION_KEY));
    }

    void TearDown() override
    {
        // Boards go before the unload. The callback is used directly because RemoveBoard erases
        // from m_boards, which would invalidate the iterators of this loop.
        for (void* pBoard : m_boards)
        {
            (void)Callbacks().m_pfnRemoveBoard(pBoard);
        }
        // TearDown runs even when the assertion in SetUp has failed, so there may be no unload
        // callback to call.
        if (Callbacks().m_pfnUnload != nullptr)
        {
            (void)Callbacks().m_pfnUnload();
        }
        OsaClearTargetDevice();
        (void)VdBoardClassTable::SetClassInfo(DRIVER_TEST_BOARD_DEVICE_ID, m_pFormerClass);
        WinceTest::ResetAll();
    }

    // The table is asked for at each use, not kept from SetUp, because some tests load the driver
    // again halfway.
    const OsaDriverCallbacks& Callbacks() const { return *OsaGetDriverCallbacks(); }

    // Returns the callback's own result: 0 for success, -6 for a foreign vendor, -1 for a board
    // that could not be created. ppBoard is written on failure too, with whatever the callback
    // left in a local that starts as null.
    LONG AddBoard(DWORD nVendorId, DWORD nDeviceId, OsaSharedString* pName, void** ppBoard = nullptr)
    {
        void* pBoard = nullptr;
        LONG nResult = Callbacks().m_pfnAddBoard(1, nVendorId, nDeviceId, 0x420, nullptr, &pBoard, pName);
        if (nResult == 0)
        {
            // Only a board that was really added is recorded, so TearDown does not try to remove
            // one that never came into being.
            m_boards.push_back(pBoard);
        }
        if (ppBoard != nullptr)
        {
            *ppBoard = pBoard;
        }
        return nResult;
    }

    void RemoveBoard(void* pBoard)
    {
        (void)Callbacks().m_pfnRemoveBoard(pBoard);
        // Without this TearDown would remove the board a second time. The board must be one that
        // AddBoard recorded, since erasing end() is undefined.
        m_boards.erase(std::find(m_boards.begin(), m_boards.end(), pBoard));
    }

    std::vector<void*> m_boards;
    const VdClassInfo* m_pFormerClass = nullptr;
};

TEST_F(VdDriverLoadTest, EveryEntryHandsOverTheCallbacksAndKeepsTheFirstKey)
{
    EXPECT_TRUE(OsaCallbacksHooked());
    EXPECT_EQ(std::u16string(DRIVER_SESSION_KEY u"\\Parameters"), Text(VdDriver::GetDriver()->GetKeyText()));

    // A loader that cleared its table gets the callbacks again from a driver object that stayed.
    OsaOnLoad();
    EXPECT_FALSE(OsaCallbacksHooked());
    EXPECT_EQ(0, VdDriverEntry(u"HKEY_LOCAL_MACHINE\\Other"));
    EXPECT_TRUE(OsaCallbacksHooked());
    EXPECT_EQ(std::u16string(DRIVER_SESSION_KEY u"\\Parameters"), Text(VdDriver::GetDriver()->GetKeyText()));
}

TEST_F(VdDriverLoadTest, ForeignVendorAndUnknownBoardsAreRefused)
{
    OsaSharedString name;
    // The vendor check comes first: -6 is returned before any device is made, while the unknown id
    // below gets as far as the root device and ends with -1.
    EXPECT_EQ(-6, AddBoard(VD_MAKER_VENDOR_ID + 1, DRIVER_TEST_BOARD_DEVICE_ID, &name));
    EXPECT_EQ(nullptr, VdDriver::GetDriverDevice()) << "no root device for a foreign card";

    void* pBoard = reinterpret_cast<void*>(1);
    EXPECT_EQ(-1, AddBoard(VD_MAKER_VENDOR_ID, UNSUPPORTED_DEVICE_ID, &name, &pBoard));
    EXPECT_NE(nullptr, VdDriver::GetDriverDevice()) << "the root device made for it stays";
    EXPECT_EQ(0u, VdDriver::GetDriver()->GetBoardCount());
    EXPECT_EQ(0u, name.GetLength());

    // A non-null start value shows that CreateBoard clears its output on failure and does not
    // merely leave it alone.
    VdDevice* pNone = reinterpret_cast<VdDevice*>(1);
    EXPECT_EQ(VD_RC_DRIVER_BOARD_NOT_SUPPORTED,
              VdDriver::GetDriver()->CreateBoard(UNSUPPORTED_DEVICE_ID, 0, nullptr, &pNone));
    EXPECT_EQ(nullptr, pNone);
    // A known id whose class is not in the build.
    const VdClassInfo* pFormer = VdBoardClassTable::SetClassInfo(0x0424, nullptr);
    // A listed id with an empty class entry has its own result code, apart from that of an id that
    // is not listed. The entry is restored right after the check because TearDown puts back only
    // the test board's id.
    EXPECT_EQ(VD_RC_DRIVER_NO_BOARD_CLASS, VdDriver::GetDriver()->CreateBoard(0x0424, 0, nullptr, &pNone));
    (void)VdBoardClassTable::SetClassInfo(0x0424, pFormer);
}

TEST_F(VdDriverLoadTest, BoardsAreNamedByTheCounterAndNumberedByTheFreeInstance)
{
    OsaSharedString name1;
    OsaSharedString name2;
    OsaSharedString name3;
    void* pFirst = nullptr;
    void* pSecond = nullptr;
    void* pThird = nullptr;
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name1, &pFirst));
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name2, &pSecond));
    EXPECT_EQ(u"ZORDRV1", Text(name1));
    EXPECT_EQ(u"ZORDRV2", Text(name2));
    EXPECT_EQ(1, static_cast<VdDevice*>(pSecond)->GetInstance());
    // This frees instance 0 while the second board keeps 1. The name counter does not step back,
    // so the next board is called ZORDRV3 but gets instance 0.
    RemoveBoard(pFirst);
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name3, &pThird));
    EXPECT_EQ(u"ZORDRV3", Text(name3));
    EXPECT_EQ(0, static_cast<VdDevice*>(pThird)->GetInstance());
    EXPECT_EQ(2u, VdDriver::GetDriver()->GetBoardCount());
}

TEST_F(VdDriverLoadTest, BoardStatesAnswerByOpenStateAndStopOnce)
{
    OsaSharedString name;
    void* pBoard = nullptr;
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name, &pBoard));
    VdDevice* pDevice = static_cast<VdDevice*>(pBoard);
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(pBoard, 7));
    ASSERT_EQ(ZOR_S_OK, pDevice->Open(DRIVER_SESSION_OWNER, -1));
    // Being open matters for some codes only: 7 was answered with 0 while the board was closed and
    // is now refused, as is 8, yet 1 and 5 still get 0.
    EXPECT_EQ(-1, Callbacks().m_pfnBoardState(pBoard, 7));
    EXPECT_EQ(-1, Callbacks().m_pfnBoardState(pBoard, 8));
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(pBoard, 1));
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(pBoard, 5));
    (void)pDevice->Close();
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(pBoard, 10));
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(pBoard, 9)) << "a stopped board stops no further";
    // The stop shows in Lock, which now fails, so work that has to lock the board first cannot
    // begin on it.
    EXPECT_FALSE(pDevice->Lock());

    // Callbacks without a board.
    EXPECT_EQ(-1, Callbacks().m_pfnBoardState(nullptr, 7));
    // A missing board turns the answer to 7 into -1, though a closed board gave 0. Code 10 still
    // gets 0, so having nothing to stop is no failure.
    EXPECT_EQ(0, Callbacks().m_pfnBoardState(nullptr, 10));
    EXPECT_EQ(-1, Callbacks().m_pfnRemoveBoard(nullptr));
}

TEST_F(VdDriverLoadTest, LastBoardTakesTheRootDeviceUnlessTheDriverIsHeldOpen)
{
    OsaSharedString name;
    void* pBoard = nullptr;
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name, &pBoard));
    // The open goes to the target device and not to the board, so it is the driver itself that is
    // held while its last board leaves.
    OsaIrp irp = {};
    irp.m_hOwner = DRIVER_SESSION_OWNER;
    (void)Callbacks().m_pfnOpen(OsaGetTargetDevice(), &irp, 0);
    RemoveBoard(pBoard);
    EXPECT_NE(nullptr, VdDriver::GetDriverDevice()) << "held open: the root device stays";
    (void)Callbacks().m_pfnClose(OsaGetTargetDevice(), &irp);

    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name, &pBoard));
    RemoveBoard(pBoard);
    EXPECT_EQ(nullptr, VdDriver::GetDriverDevice());
}

TEST_F(VdDriverLoadTest, UnloadAfterAFailedAddLetsTheNextLoadWork)
{
    OsaSharedString name;
    // This leaves a root device without any board, so no board removal will come to take it away
    // and the unload has to.
    ASSERT_EQ(-1, AddBoard(VD_MAKER_VENDOR_ID, UNSUPPORTED_DEVICE_ID, &name));
    EXPECT_EQ(0, Callbacks().m_pfnUnload());
    EXPECT_EQ(nullptr, VdDriver::GetDriver());
    EXPECT_EQ(nullptr, VdDriver::GetDriverDevice());

    // The unload ended the driver object, so the load order of SetUp is repeated in full. TearDown
    // then finds a loaded driver again.
    OsaOnLoad();
    ASSERT_EQ(0, VdDriverEntry(DRIVER_SESSION_KEY));
    EXPECT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name));
}

TEST_F(VdDriverLoadTest, HwyTimeSlotsAreReadPerBusAndNoKeyStaysOpen)
{
    // One key for each way a read can go: 3 and 12 hold a DWORD, 4 has only a value of another
    // name, and 5 has the right name but eight binary bytes. Bus 0 has no key at all. Key 12 also
    // shows that the bus number is written in decimal.
    ASSERT_TRUE(WinceTest::LoadRegistryFromString("[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc."
                                                  "-Brak-2-PCMCIA\\Parameters\\BoardInterConnect\\3]\n"
                                                  "\"HwyTimeSlots\"=dword:0000ff0f\n"
                                                  "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc."
                                                  "-Brak-2-PCMCIA\\Parameters\\BoardInterConnect\\12]\n"
                                                  "\"HwyTimeSlots\"=dword:00000001\n"
                                                  "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc."
                                                  "-Brak-2-PCMCIA\\Parameters\\BoardInterConnect\\4]\n"
                                                  "\"Other\"=dword:00000001\n"
                                                  "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc."
                                                  "-Brak-2-PCMCIA\\Parameters\\BoardInterConnect\\5]\n"
                                                  "\"HwyTimeSlots\"=hex:01,02,03,04,05,06,07,08\n"));
    VdDriver* pDriver = VdDriver::GetDriver();
    struct Case
    {
        LONG m_nBus;
        DWORD m_nValue;
    } aCases[] = {{3, 0xFF0F},
                  {12, 1},
                  {0, VD_REGISTRY_NO_VALUE},
                  {4, VD_REGISTRY_NO_VALUE},
                  {5, VD_REGISTRY_NO_VALUE}};
    for (const Case& c : aCases)
    {
        EXPECT_EQ(c.m_nValue, pDriver->ReadHwyTimeSlots(c.m_nBus)) << c.m_nBus;
        // Counted after each read, so a key left open is tied to its bus. Buses 4 and 5 matter
        // most here, as their key exists but the read still ends without a value.
        EXPECT_EQ(0u, WinceTest::OpenKeyCount()) << c.m_nBus;
    }

    // The root device's start reads every bus and closes what it opened.
    OsaSharedString name;
    ASSERT_EQ(0, AddBoard(VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, &name));
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());

    EXPECT_EQ(VD_REGISTRY_NO_VALUE, pDriver->ReadBoardInterConnect(u""));
    // ZORDRV1 is the name of the board just added, so a board that exists but has no value in the
    // registry reads the same as an unknown one.
    EXPECT_EQ(VD_REGISTRY_NO_VALUE, pDriver->ReadBoardInterConnect(u"ZORDRV1"));
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());
}
