// The loader and unloader against a scripted driver core: which callbacks they call with what,
// after a complete load and after loads that stopped half way; the board's interrupt routine
// around the close; and the OS-layer operations on a device record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <cardserv_test.h>
#include <wince_test.h>

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaDeviceRecord.h"
#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"
#include "Osa/windowsce/stream/OsaBoardRecord.h"
#include "Osa/windowsce/stream/OsaDriverLoader.h"
#include "Sys/Driver/VdDriver.h"

namespace
{

constexpr WORD kDeviceId = 0x0424;
constexpr BYTE kSocket = 0;

// The scripted driver core.
struct FakeCore
{
    // The result fields and the missing slot are the script, set before a load; the other fields
    // record what the loader passed. Assigning a new FakeCore resets both at once.
    int nEntryResult = 0;
    // Slots are numbered from 0 in the order of the setters in VdDriverEntry, so 0 is the unload
    // callback. The value -1 matches none and leaves the core complete.
    int nMissingSlot = -1; // the slot that the entry leaves empty
    LONG nAddResult = 0;
    LONG nStartResult = 0;
    std::vector<std::string> calls;
    std::u16string key;
    DWORD nVendorId = 0, nDeviceId = 0, nSubsysId = 0;
    LONG nBusNumber = 0;
    // Starts as a non-null marker, so a null found later must have come from the loader's call and
    // not from the initial value.
    const WCHAR* pszPath = reinterpret_cast<const WCHAR*>(1);
    OsaDevice* pStartRecord = nullptr;
    OsaResourceList* pStartResources = nullptr;
    int nBoardIsrCalls = 0;
};
// Global because the callbacks are plain functions, and some of them, such as Unload, receive no
// pointer through which they could find it.
FakeCore g_core;
// Only its address matters: the callbacks compare the pointer they are given with it.
int g_nBoard = 0; // the board object the fake core hands out

// Counts a call only when it carries the board object. A caller that passed the device record
// instead would leave the count unchanged and fail the test.
void BoardIsr(void* pDevice)
{
    if (pDevice == &g_nBoard)
    {
        ++g_core.nBoardIsrCalls;
    }
}

LONG Unload()
{
    g_core.calls.push_back("unload");
    return 0;
}
LONG AddBoard(LONG nBus, DWORD nVendor, DWORD nDevice, DWORD nSubsys, const WCHAR* pszPath, void** ppBoard,
              OsaSharedString*)
{
    g_core.calls.push_back("add");
    g_core.nBusNumber = nBus;
    g_core.nVendorId = nVendor;
    g_core.nDeviceId = nDevice;
    g_core.nSubsysId = nSubsys;
    g_core.pszPath = pszPath;
    // A refused add hands out no board, so the later unload must have nothing to stop or remove.
    if (g_core.nAddResult == 0)
    {
        *ppBoard = &g_nBoard;
    }
    return g_core.nAddResult;
}
LONG StartBoard(void* pBoard, OsaDevice* pRecord, OsaResourceList* pResources)
{
    // The question mark turns a wrong board pointer into a different string, so comparing the call
    // lists checks the argument as well as the order.
    g_core.calls.push_back(pBoard == &g_nBoard ? "start" : "start ?");
    g_core.pStartRecord = pRecord;
    g_core.pStartResources = pResources;
    // The core puts its interrupt routine into the loader's record here, even when the start is
    // scripted to fail.
    pRecord->m_pfnIsr = BoardIsr;
    return g_core.nStartResult;
}
LONG BoardState(void* pBoard, LONG nState)
{
    g_core.calls.push_back((pBoard == &g_nBoard ? "state " : "state ? ") + std::to_string(nState));
    return 0;
}
LONG RemoveBoard(void* pBoard)
{
    g_core.calls.push_back(pBoard == &g_nBoard ? "remove" : "remove ?");
    return 0;
}
// Open, Close and IoControl exist to fill their slots, because the loader wants all eight
// callbacks. They record nothing.
LONG Open(void*, OsaIrp*, DWORD)
{
    return 0;
}
LONG Close(void*, OsaIrp*)
{
    return 0;
}
LONG IoControl(void*, OsaIrp*)
{
    return 0;
}

} // namespace

// Plays the driver core's entry point, which the loader calls by this name. A scripted failure
// returns before any callback is set, so the unload that follows has nothing to call.
extern "C" int VdDriverEntry(const WCHAR* pszKeyPath)
{
    g_core.calls.push_back("entry");
    g_core.key = pszKeyPath;
    if (g_core.nEntryResult != 0)
    {
        return g_core.nEntryResult;
    }
    // The order of this table defines the slot numbers used by nMissingSlot. None of the lambdas
    // captures anything, which is what lets them convert to plain function pointers.
    void (*const apfnSetters[])() = {
        [] { OsaSetDriverUnloadCallback(Unload); },
        [] { OsaSetAddBoardCallback(AddBoard); },
        [] { OsaSetStartBoardCallback(StartBoard); },
        [] { OsaSetBoardStateCallback(BoardState); },
        [] { OsaSetRemoveBoardCallback(RemoveBoard); },
        [] { OsaSetOpenCallback(Open); },
        [] { OsaSetCloseCallback(Close); },
        [] { OsaSetIoControlCallback(IoControl); },
    };
    for (int i = 0; i < 8; ++i)
    {
        if (i != g_core.nMissingSlot)
        {
            apfnSetters[i]();
        }
    }
    return 0;
}

namespace
{

class OsaDriverLoaderTest : public ::testing::Test
{
protected:
    // Builds by hand the state the loader reads, the device id and socket in the context and the
    // resource list, without registering a client. Only the interrupt test needs Card Services
    // behind it.
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::SetMessageBoxQuiet(true);
        CardServicesTest::Reset();
        g_core = FakeCore{};
        g_pOsaCardContext = OsaCreateCardContext();
        g_pOsaCardContext->nDeviceId = kDeviceId;
        g_pOsaCardContext->nSocket = kSocket;
        g_pOsaResourceList = new OsaResourceList();
    }

    void TearDown() override
    {
        // This runs even after tests that have already unloaded, so a second unload must do no
        // harm. It comes before the context and the resource list are destroyed, since the board
        // record refers to that list.
        UnloadDriver();
        // The unload only retires the board record, because a late interrupt may still name it. It
        // is freed here, when no further callback is made with it.
        OsaFreeRetiredBoardRecord();
        // The client handle is set only in a test that registered one; the others never bound the
        // library whose function is called below.
        if (g_pOsaCardContext->hClient != nullptr)
        {
            CardReleaseResources();
            g_osaCardServices.pfnCardDeregisterClient(g_pOsaCardContext->hClient);
        }
        OsaDestroyCardContext(g_pOsaCardContext);
        g_pOsaCardContext = nullptr;
        delete g_pOsaResourceList;
        g_pOsaResourceList = nullptr;
        CardServicesTest::Reset();
        WinceTest::ResetAll();
    }

    // Forgets what the load did, so that a test sees only what the unload calls.
    static void ClearCalls() { g_core.calls.clear(); }
};

// Follows one board from load to unload: what the core is told, what the loader writes into the
// record, when an interrupt is let through, and the order in which the board is taken down.
TEST_F(OsaDriverLoaderTest, ACompleteLoadAddsAndStartsTheCardsBoard)
{
    ASSERT_EQ(1u, LoadZorDriver());
    const std::vector<std::string> loaded = {"entry", "add", "start"};
    EXPECT_EQ(loaded, g_core.calls);
    EXPECT_EQ(OSA_DRIVER_KEY_PATH, g_core.key);
    EXPECT_EQ(OSA_BOARD_BUS_NUMBER, g_core.nBusNumber);
    EXPECT_EQ(VD_MAKER_VENDOR_ID, g_core.nVendorId);
    EXPECT_EQ(kDeviceId, g_core.nDeviceId);
    EXPECT_EQ(OSA_BOARD_SUBSYSTEM_ID, g_core.nSubsysId);
    EXPECT_EQ(nullptr, g_core.pszPath);

    OsaDevice* pRecord = g_pOsaBoardDevice;
    ASSERT_NE(nullptr, pRecord);
    EXPECT_EQ(pRecord, g_core.pStartRecord);
    EXPECT_EQ(g_pOsaResourceList, g_core.pStartResources);
    // The record must carry the object that AddBoard handed out, since that is what the interrupt
    // routine is later called with.
    EXPECT_EQ(&g_nBoard, pRecord->m_pDevice);
    EXPECT_TRUE(pRecord->m_bBoard);
    EXPECT_EQ(g_pOsaResourceList, pRecord->m_pResourceList);
    EXPECT_EQ(1, g_pOsaResourceList->m_bInterrupt);
    EXPECT_EQ(kSocket, pRecord->m_nSocketNumber);
    EXPECT_EQ(-1, pRecord->m_nBusNumber);
    EXPECT_EQ(-1, pRecord->m_nFunctionNumber);
    EXPECT_EQ(0u, OsaDeviceGetName(pRecord)->GetLength());

    // The card interrupt reaches the board's routine only once the driver is open.
    EXPECT_EQ(&BoardIsr, pRecord->m_pfnIsr);
    const DWORD nContext = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pRecord));
    OsaCardInterruptCallback(nContext);
    // The routine is already in the record at this point, so it is the closed driver alone that
    // holds the interrupt back.
    EXPECT_EQ(0, g_core.nBoardIsrCalls);
    g_bOsaDriverOpen = TRUE;
    OsaCardInterruptCallback(nContext);
    EXPECT_EQ(1, g_core.nBoardIsrCalls);
    OsaCloseCardInterrupt();

    ClearCalls();
    UnloadDriver();
    // The board passes through four states before it is removed, and the core's own unload comes
    // last, when no board is left.
    const std::vector<std::string> unloaded = {"state 7", "state 1", "state 10",
                                               "state 5", "remove",  "unload"};
    EXPECT_EQ(unloaded, g_core.calls);
    EXPECT_EQ(nullptr, g_pOsaBoardDevice);
    EXPECT_EQ(nullptr, OsaGetTargetDevice());
    // Card Services may still hand out the retired record: nothing reaches the board.
    OsaCardInterruptCallback(nContext);
    // The count stays at the 1 reached before the unload.
    EXPECT_EQ(1, g_core.nBoardIsrCalls);
}

// The entry reports success each time, but one empty slot is enough to make the load fail before
// AddBoard. The passes share one process, so callbacks set in an earlier pass must be gone; a
// leftover would fill the gap and let the load continue.
TEST_F(OsaDriverLoaderTest, EachOfTheEightCallbacksIsNeededBeforeABoardIsAdded)
{
    for (int nSlot = 0; nSlot < 8; ++nSlot)
    {
        g_core = FakeCore{};
        g_core.nMissingSlot = nSlot;
        EXPECT_EQ(0u, LoadZorDriver()) << nSlot;
        const std::vector<std::string> loaded = {"entry"};
        EXPECT_EQ(loaded, g_core.calls) << nSlot;
        ClearCalls();
        // No board: only the unload callback, when the core set it.
        UnloadDriver();
        // Slot 0 is the unload callback itself, so in that pass there is nothing to call.
        const std::vector<std::string> unloaded =
            nSlot == 0 ? std::vector<std::string>{} : std::vector<std::string>{"unload"};
        EXPECT_EQ(unloaded, g_core.calls) << nSlot;
        EXPECT_EQ(nullptr, g_pOsaBoardDevice);
    }
}

// The three cases stop at the entry, at the add and at the start. After a failed start the board
// already exists, so it gets the same full takedown as a running one.
TEST_F(OsaDriverLoaderTest, AnUnloadAfterAPartialLoadCallsOnlyWhatExists)
{
    const struct
    {
        int nEntryResult;
        LONG nAddResult;
        LONG nStartResult;
        std::vector<std::string> loaded;
        std::vector<std::string> unloaded;
    } aCases[] = {
        {-4, 0, 0, {"entry"}, {}},
        {0, -1, 0, {"entry", "add"}, {"unload"}},
        {0,
         0,
         -1,
         {"entry", "add", "start"},
         {"state 7", "state 1", "state 10", "state 5", "remove", "unload"}},
    };
    for (const auto& c : aCases)
    {
        g_core = FakeCore{};
        g_core.nEntryResult = c.nEntryResult;
        g_core.nAddResult = c.nAddResult;
        g_core.nStartResult = c.nStartResult;
        WinceTest::ClearMessageRecords();
        EXPECT_EQ(0u, LoadZorDriver());
        EXPECT_EQ(c.loaded, g_core.calls);
        ClearCalls();
        UnloadDriver();
        EXPECT_EQ(c.unloaded, g_core.calls);
        // Only the failed start shows a message box; the two earlier failures are reported by the
        // return value alone.
        const size_t nBoxes = c.nStartResult != 0 ? 1 : 0;
        ASSERT_EQ(nBoxes, WinceTest::MessageBoxes().size());
        if (nBoxes != 0)
        {
            EXPECT_EQ(u"LoadZorDriver : Start Board Failed.", WinceTest::MessageBoxes()[0].text);
        }
    }
}

// Adds its two pointers as numbers, so a single result shows that both arrived unchanged.
LONG EchoSync(void* pDevice, void* pContext)
{
    return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(pDevice) +
                             reinterpret_cast<std::uintptr_t>(pContext));
}

TEST_F(OsaDriverLoaderTest, SynchronisedCallsRunOnTheCallersThreadWithARecord)
{
    // Had the routine been called with a null device, it would have answered 5. The 0 shows that
    // without a record it is not called.
    EXPECT_EQ(0, OsaDoBoardSyncCall(nullptr, EchoSync, reinterpret_cast<void*>(5)));
    OsaDevice root;
    root.m_pDevice = reinterpret_cast<void*>(0x100);
    // The routine gets the device stored in the record, not the record: 0x100 + 5 = 0x105. The
    // board record below behaves the same way.
    EXPECT_EQ(0x105, OsaDoBoardSyncCall(&root, EchoSync, reinterpret_cast<void*>(5)));
    OsaDevice board;
    board.m_pDevice = reinterpret_cast<void*>(0x200);
    board.m_bBoard = 1;
    EXPECT_EQ(0x207, OsaDoBoardSyncCall(&board, EchoSync, reinterpret_cast<void*>(7)));
}

// A new record has -1 for its bus and function numbers, and a null record answers -1 as well, so a
// caller cannot tell the two apart by the number.
TEST_F(OsaDriverLoaderTest, RecordAccessorsAnswerTheRecordsNumbers)
{
    OsaDevice record;
    record.m_nSocketNumber = 3;
    EXPECT_EQ(-1, OsaDeviceGetBusNumber(&record));
    EXPECT_EQ(3, OsaDeviceGetSocketNumber(&record));
    EXPECT_EQ(-1, OsaDeviceGetFunctionNumber(&record));
    EXPECT_EQ(-1, OsaDeviceGetBusNumber(nullptr));
    EXPECT_EQ(-1, OsaDeviceGetSocketNumber(nullptr));
    EXPECT_EQ(-1, OsaDeviceGetFunctionNumber(nullptr));
    EXPECT_EQ(nullptr, OsaDeviceGetName(nullptr));
}

// The first request is made to fail and the second is granted. The routine is stored in the record
// even when the interrupt is refused, so the return value is what tells whether it is connected.
TEST_F(OsaDriverLoaderTest, ConnectingTheInterruptAnswersOneOnlyWhenCardServicesGrantsIt)
{
    ASSERT_EQ(1u, OsaBindPlatformLibraries());
    // The interrupt is requested through Card Services, so this test needs the bound library and a
    // registered client; TearDown releases both the grant and the client.
    ASSERT_NE(nullptr, OsaRegisterCardClient(0));
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    OsaDevice record;
    g_pOsaBoardDevice = &record;
    CardServicesTest::FailCall("CardRequestIRQ", CERR_BAD_IRQ);
    EXPECT_EQ(0u, OsaConnectInterrupt(&record, BoardIsr, nullptr, g_pOsaResourceList));
    EXPECT_EQ(&BoardIsr, record.m_pfnIsr);
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    EXPECT_EQ(1u, OsaConnectInterrupt(&record, BoardIsr, nullptr, g_pOsaResourceList));
    EXPECT_TRUE(CardServicesTest::InterruptGranted());
    // The record lives on this function's stack. The pointer must be cleared before it goes, or
    // the unload in TearDown would work on a dead object.
    g_pOsaBoardDevice = nullptr;
}

} // namespace
