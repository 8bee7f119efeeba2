// The stream driver with the real driver core on the simulated card, reached through the device
// manager: start-up, open, a request to the root device, close and what the close gives back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>
#include "platform/card/pcmcia/SimCard.h"

#include <ZorDriverIoctl.h>
#include <ZorInterfaceVersion.h>
#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"
#include "Osa/windowsce/stream/OsaStreamState.h"
#include "Osa/windowsce/stream/ZorStreamEntries.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "tests/Osa/windowsce/stream/StreamCallbackRecorder.h"
#include "tests/Osa/windowsce/stream/StreamFixture.h"
#include "tests/support/TestBoard.h"

namespace
{

constexpr DWORD kReplyBytes = 12;

// A one-register chip on the board's bus whose read runs a hold, then answers its value.
class HoldingRegister : public ZorCard::CardChip
{
public:
    // The hold runs on the thread that reads the register, before the value is returned, so that
    // thread stays inside the board for as long as the hold lasts.
    HoldingRegister(BYTE nValue, std::function<void()> hold) : m_nValue(nValue), m_hold(std::move(hold)) {}

    std::uint8_t ReadRegister(std::uint32_t /*offset*/) override
    {
        m_hold();
        return m_nValue;
    }
    void WriteRegister(std::uint32_t /*offset*/, std::uint8_t /*value*/) override {}
    void SetReset(bool /*asserted*/) override {}
    bool InterruptActive() const override { return false; }

private:
    BYTE m_nValue;
    std::function<void()> m_hold;
};
// The result is the last DWORD of the reply: offset 8 plus 4 bytes makes the 12 of kReplyBytes.
constexpr size_t kResultOffset = 8;

struct QueryReply
{
    BOOL bDone;
    DWORD nReturned;
    DWORD nResult;
};

// Sends one version query through the device manager and keeps three things apart: whether the
// call succeeded, how many bytes came back and the result code inside the reply. A refused version
// shows up only in the result code. The buffer starts zeroed, so nResult is 0 if nothing was
// written to it.
QueryReply QueryInterface(HANDLE hDriver, ZorInterfaceVersion version)
{
    ZorQueryInterfaceRequest request = {};
    request.m_version = version;
    BYTE reply[kReplyBytes] = {};
    QueryReply answer = {};
    answer.bDone = DeviceIoControl(hDriver, ZORDRV_IO_QUERY_INTERFACE, &request, sizeof(request), reply,
                                   sizeof(reply), &answer.nReturned, nullptr);
    // Copied bytewise because a BYTE array has no alignment guarantee for a DWORD.
    memcpy(&answer.nResult, reply + kResultOffset, sizeof(answer.nResult));
    return answer;
}

HANDLE OpenDriver()
{
    return CreateFileW(u"ZOR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Waits (up to 5 s) for the Card Services thread to have done something.
bool WaitUntil(const std::function<bool()>& condition)
{
    // The condition is called again and again, so it should have no side effects.
    for (int i = 0; i < 5000 && !condition(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Tested once more so that a change during the last sleep still counts.
    return condition();
}

// Raises the card interrupt line: the processor's timer source enabled and pending, the card
// interrupt enabled.
void RaiseCardInterrupt()
{
    ZorCard::SimCard& card = ZorCard::TheCard();
    card.Write8(ZorCard::CardWindow::Control, ZorCard::VD_NICPC_IER, ZorCard::kCpiDsp0Timer);
    card.SetDspTimerPending(ZorCard::ChipSlot::Dsp0, true);
    // Written last, so the source is already pending when the card interrupt is enabled. The
    // board's interrupt routine clears this same bit, so a later call of this function also arms
    // the interrupt again.
    card.Write8(ZorCard::CardWindow::Control, ZorCard::VD_NICPC_PAGE, ZorCard::kPageCardInterruptEnable);
}

class ZorStreamDriverTest : public StreamFixture
{
};

TEST_F(ZorStreamDriverTest, OpenRequestAndCloseRunTheWholeDriver)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    EXPECT_EQ(ZOR_DEVICE_CONTEXT, DevMgrDeviceContext());

    HANDLE hDriver = OpenDriver();
    ASSERT_NE(INVALID_HANDLE_VALUE, hDriver);
    EXPECT_TRUE(g_bOsaDriverOpen);
    // The card was ready before the open, so the open had nothing to wait for.
    EXPECT_EQ(0, g_nOsaOpenWaits);
    ASSERT_NE(nullptr, g_pOsaBoardDevice);
    EXPECT_EQ(static_cast<LONG>(g_pOsaCardContext->nSocket), g_pOsaBoardDevice->m_nSocketNumber);
    EXPECT_EQ(-1, g_pOsaBoardDevice->m_nBusNumber);
    EXPECT_TRUE(CardServicesTest::InterruptGranted());

    const QueryReply matching = QueryInterface(hDriver, ZOR_INTERFACE_VERSION);
    EXPECT_TRUE(matching.bDone);
    EXPECT_EQ(kReplyBytes, matching.nReturned);
    EXPECT_EQ(ZOR_S_OK, matching.nResult);
    // Another version is refused by the root device itself (reason 17).
    const QueryReply older = QueryInterface(hDriver, {1, 0, 0, 140});
    EXPECT_TRUE(older.bDone);
    // The low byte carries the reason and the top bit marks a failure: 0x80000011 would give 0x11,
    // which is 17, and a set top bit. The call itself still succeeds, because the refusal is an
    // answer and not a failed request.
    EXPECT_EQ(17u, older.nResult & 0xFFu);
    EXPECT_NE(0u, older.nResult & 0x80000000u);

    StreamCallbackRecorder::Install();
    // Drops the calls made by start-up and open, so that the list compared below holds only what
    // the close did.
    CardServicesTest::ClearCalls();
    EXPECT_TRUE(CloseHandle(hDriver));

    // The order is the point: the board is closed first, goes through its four states, is removed,
    // and only then is the driver core unloaded.
    const std::vector<std::string> expectedEvents = {"close",   "state 7", "state 1", "state 10",
                                                     "state 5", "remove",  "unload"};
    EXPECT_EQ(expectedEvents, StreamCallbackRecorder::Events());
    // No card call had been made when the unload began, so all the releases below follow it. The
    // driver core therefore has its interrupt and windows until its unload callback is called.
    EXPECT_EQ(0u, StreamCallbackRecorder::CardCallsAtUnload());
    // Interrupt first, exclusive access last. CardReleaseWindow appears twice because two windows
    // are given back.
    const std::vector<std::string> expectedReleases = {"CardReleaseIRQ", "CardReleaseConfiguration",
                                                       "CardReleaseWindow", "CardReleaseWindow",
                                                       "CardReleaseExclusive"};
    EXPECT_EQ(expectedReleases, CardServicesTest::Calls());
    EXPECT_FALSE(g_bOsaDriverOpen);
    EXPECT_EQ(nullptr, g_pOsaBoardDevice);
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
    EXPECT_TRUE(CardServicesTest::Windows().empty());
}

TEST_F(ZorStreamDriverTest, ASecondOpenAfterACloseBuildsTheDriverAgain)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    // The card stays ready between the rounds, so the second open succeeds only if the first close
    // left nothing behind that blocks it.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        HANDLE hDriver = OpenDriver();
        ASSERT_NE(INVALID_HANDLE_VALUE, hDriver) << nRound;
        EXPECT_EQ(ZOR_S_OK, QueryInterface(hDriver, ZOR_INTERFACE_VERSION).nResult) << nRound;
        EXPECT_TRUE(CloseHandle(hDriver));
    }
    // An empty list shows that neither round reported an error to the user.
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// The test board in the row of another device id for the scope, the former class back after it.
class ScopedBoardClass
{
public:
    // SetClassInfo returns the entry it replaces, so one call both installs the new class and
    // yields the one to restore.
    ScopedBoardClass(DWORD nDeviceId, const VdClassInfo* pClassInfo)
        : m_nDeviceId(nDeviceId), m_pFormer(VdBoardClassTable::SetClassInfo(nDeviceId, pClassInfo))
    {
    }
    ~ScopedBoardClass() { VdBoardClassTable::SetClassInfo(m_nDeviceId, m_pFormer); }
    // A copy would restore the row a second time, at the end of its own life, so copying is ruled
    // out.
    ScopedBoardClass(const ScopedBoardClass&) = delete;
    ScopedBoardClass& operator=(const ScopedBoardClass&) = delete;

private:
    DWORD m_nDeviceId;
    const VdClassInfo* m_pFormer;
};

TEST_F(ZorStreamDriverTest, ACardSwappedForAnotherModelIsOpenedAsTheNewModel)
{
    // A fault would make the open wait out its eleven seconds; virtual time makes that free.
    WinceTest::UseVirtualTime(true);
    ASSERT_TRUE(StartDriverWithReadyCard());
    // A first open and close with the default card gives the driver the chance to keep something
    // of the old model, which the later open would then reveal.
    HANDLE hDriver = OpenDriver();
    ASSERT_NE(INVALID_HANDLE_VALUE, hDriver);
    EXPECT_TRUE(CloseHandle(hDriver));

    CardServicesTest::RemoveCard();
    // The removal is handled before the new card goes in, so the cleared ready flag can be seen on
    // its own.
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_FALSE(g_bOsaCardReady);
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1058"));
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_TRUE(g_bOsaCardReady);
    // The default card's id 0x0424 is 1060 in decimal, so 1058 is a different row of the class
    // table.
    EXPECT_EQ(1058, g_pOsaCardContext->nDeviceId);

    // Only the new model's row has a board now: the open succeeds only when the board is added
    // with the new card's device id.
    const ScopedBoardClass newModel(1058, &TestBoard::s_ClassInfo);
    // Null leaves the old model's row without a board. Both scopes end with the test body, before
    // TearDown restores the class that SetUp displaced.
    const ScopedBoardClass oldModel(STREAM_DEFAULT_CARD_DEVICE_ID, nullptr);
    hDriver = OpenDriver();
    ASSERT_NE(INVALID_HANDLE_VALUE, hDriver);
    EXPECT_EQ(0, g_nOsaOpenWaits);
    ASSERT_NE(nullptr, g_pOsaBoardDevice);
    VdDevice* pBoard = static_cast<VdDevice*>(g_pOsaBoardDevice->m_pDevice);
    // The id is read from the board object itself, which shows that it was passed on when the
    // board was added and not just noted in the card context.
    EXPECT_EQ(1058u, static_cast<VdPnpDevice*>(pBoard)->GetDeviceId());
    EXPECT_EQ(ZOR_S_OK, QueryInterface(hDriver, ZOR_INTERFACE_VERSION).nResult);
    EXPECT_TRUE(CloseHandle(hDriver));
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(ZorStreamDriverTest, TheCardInterruptReachesTheBoardOnlyWhileOpen)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    // Starts at -1 so that the check for 0 also fails if the hook never ran.
    std::atomic<int> nIsrCallsBeforeOpen{-1};
    // Has to be set before the open, because the open is what starts the board.
    TestBoard::ms_afterStart = [&](TestBoard*)
    {
        // The interrupt is connected but the driver is not open yet.
        RaiseCardInterrupt();
        // A direct call tests the callback's own check of the open state, without depending on
        // whether the Card Services thread has noticed the line.
        OsaCardInterruptCallback(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(g_pOsaBoardDevice)));
        CardServicesTest::PokeInterruptLine();
        nIsrCallsBeforeOpen = StreamBoardRoutines::ms_nIsrCalls.load();
    };
    HANDLE hDriver = OpenDriver();
    ASSERT_NE(INVALID_HANDLE_VALUE, hDriver);
    EXPECT_EQ(0, nIsrCallsBeforeOpen.load());

    // Open now: the Card Services thread runs the board's routine, which masks the interrupt.
    ASSERT_TRUE(WaitUntil([] { return StreamBoardRoutines::ms_nDpcCalls.load() > 0; }));
    // Exactly one call, although the timer source is still pending, because the routine masked the
    // card interrupt.
    EXPECT_EQ(1, StreamBoardRoutines::ms_nIsrCalls.load());
    EXPECT_EQ(1, StreamBoardRoutines::ms_nDpcCalls.load());
    EXPECT_EQ(STREAM_BOARD_DPC_ARGUMENT, StreamBoardRoutines::ms_nDpcArgument.load());
    EXPECT_NE(std::this_thread::get_id(), StreamBoardRoutines::ms_isrThread.load());
    // The deferred routine runs on the same thread as the interrupt routine, and the check before
    // this one shows that it is not the test's thread.
    EXPECT_EQ(StreamBoardRoutines::ms_isrThread.load(), StreamBoardRoutines::ms_dpcThread.load());

    EXPECT_TRUE(CloseHandle(hDriver));
    EXPECT_FALSE(g_bOsaDriverOpen);
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    // The board's routine left the interrupt masked, so it is enabled again here. Otherwise the
    // unchanged count would prove nothing about the close.
    RaiseCardInterrupt();
    CardServicesTest::PokeInterruptLine();
    EXPECT_EQ(1, StreamBoardRoutines::ms_nIsrCalls.load());
}

TEST_F(ZorStreamDriverTest, ACloseWhileAnotherThreadSendsRequestsIsClean)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    // Many rounds let the close meet the sender at different points of a request.
    for (int nRound = 0; nRound < 25; ++nRound)
    {
        // The entries are called directly, so the device manager does not stand between the two
        // threads.
        ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0)) << nRound;
        std::atomic<int> nAnswered{0};
        std::atomic<int> nBadAnswers{0};
        std::thread sender(
            [&]
            {
                for (;;)
                {
                    ZorQueryInterfaceRequest request = {};
                    request.m_version = ZOR_INTERFACE_VERSION;
                    BYTE reply[kReplyBytes] = {};
                    DWORD nReturned = 0;
                    // A refused request is how the sender learns of the close. It is the loop's
                    // only way out, so the join below depends on the driver refusing requests once
                    // it is closed.
                    if (!ZOR_IOControl(ZOR_DEVICE_CONTEXT, ZORDRV_IO_QUERY_INTERFACE,
                                       reinterpret_cast<PBYTE>(&request), sizeof(request), reply,
                                       sizeof(reply), &nReturned))
                    {
                        return;
                    }
                    DWORD nResult = 0xFFFFFFFFu;
                    memcpy(&nResult, reply + kResultOffset, sizeof(nResult));
                    // A request that overlaps the close must be either refused or answered in
                    // full; a success with a wrong result or a short reply counts as bad.
                    if (nResult != ZOR_S_OK || nReturned != kReplyBytes)
                    {
                        ++nBadAnswers;
                    }
                    ++nAnswered;
                }
            });
        // Three answers show that the sender is in full flow before the close starts.
        while (nAnswered.load() < 3)
        {
            std::this_thread::yield();
        }
        EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT)) << nRound;
        // Joined before the next round: a sender still running could carry on with the reopened
        // driver, and it uses counters that end with this round.
        sender.join();
        EXPECT_EQ(0, nBadAnswers.load()) << nRound;
        EXPECT_EQ(nullptr, g_pOsaBoardDevice);
    }
}

TEST_F(ZorStreamDriverTest, ACloseWaitsForARequestThatIsStillInTheBoard)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    StreamCallbackRecorder::Install();
    std::atomic<bool> bInBoard{false};
    // Needs no lock: the sender's thread fills it and the test reads it only after the join.
    std::vector<std::string> eventsWhenLeaving;
    // The register holds the read in the board until the close has begun, and a while longer.
    HoldingRegister reg(0x2A,
                        [&]
                        {
                            bInBoard = true;
                            // The cleared open flag is the sign that the close has begun, which it
                            // can do while this read is still in the board.
                            while (g_bOsaDriverOpen)
                            {
                                std::this_thread::yield();
                            }
                            // Gives a close that did not wait time to reach the callbacks, so that
                            // its events would show up in the copy taken next.
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            eventsWhenLeaving = StreamCallbackRecorder::Events();
                        });
    TestBoard* pBoard = static_cast<TestBoard*>(static_cast<VdDevice*>(g_pOsaBoardDevice->m_pDevice));
    // Attached before the sender starts, so that its read of register 0x2A is sure to meet the
    // hold.
    pBoard->Bus().AttachModel(0x2A, 1, &reg);
    ZorReadRegRequest request = {};
    request.m_hDevice = pBoard->GetHandle();
    request.m_nRegister = 0x2A;
    BYTE reply[16] = {};
    BOOL bDone = FALSE;
    std::thread sender(
        [&]
        {
            bDone = ZOR_IOControl(ZOR_DEVICE_CONTEXT, ZORDRV_IO_READ_REG8, reinterpret_cast<PBYTE>(&request),
                                  sizeof(request), reply, sizeof(reply), nullptr);
        });
    // The close may start only when the read is in the board. If it came first, the request could
    // be refused and the hold would never run.
    while (!bInBoard)
    {
        std::this_thread::yield();
    }
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
    sender.join();
    EXPECT_TRUE(bDone);
    // The register value is at offset 8 of the reply, the same place as the result of a version
    // query.
    EXPECT_EQ(0x2Au, reply[8]);
    // Nothing of the close had reached the driver core while the request was in the board.
    EXPECT_TRUE(eventsWhenLeaving.empty());
    // The close event did arrive once the request had left, so the empty list above means a delay
    // and not a lost callback.
    EXPECT_EQ("close", StreamCallbackRecorder::Events().front());
}

TEST_F(ZorStreamDriverTest, DeinitUnloadsAndReleasesADriverThatIsStillOpen)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    HANDLE hDriver = OpenDriver();
    ASSERT_NE(INVALID_HANDLE_VALUE, hDriver);
    StreamCallbackRecorder::Install();
    CardServicesTest::ClearCalls();

    // Stops the driver with the handle still open, so the deinit has to do the work of the close
    // itself: the same seven events are expected as for an ordinary close.
    StopDriver();
    const std::vector<std::string> expectedEvents = {"close",   "state 7", "state 1", "state 10",
                                                     "state 5", "remove",  "unload"};
    EXPECT_EQ(expectedEvents, StreamCallbackRecorder::Events());
    // The five releases of a close, followed by the client's deregistration, which comes last
    // because it ends the driver's registration with Card Services.
    const std::vector<std::string> expectedCalls = {"CardReleaseIRQ",       "CardReleaseConfiguration",
                                                    "CardReleaseWindow",    "CardReleaseWindow",
                                                    "CardReleaseExclusive", "CardDeregisterClient"};
    EXPECT_EQ(expectedCalls, CardServicesTest::Calls());
    EXPECT_EQ(0u, CardServicesTest::ClientCount());
    EXPECT_FALSE(g_bOsaDriverOpen);
    // With the context gone, TearDown does not call ZOR_Deinit a second time.
    EXPECT_EQ(nullptr, g_pOsaCardContext);
    // The handle outlived the driver: its close reaches nothing.
    EXPECT_TRUE(CloseHandle(hDriver));
}

} // namespace
