// Our Card Services stand-in as a client sees it: the order of events on the Card Services
// thread, exclusive use, tuples, windows and their tokens, configuration, the card interrupt
// and injected failures.
#include "platform/card/pcmcia/SimCard.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <cardserv.h>
#include <cardserv_bus.h>
#include <cardserv_test.h>
#include <gtest/gtest.h>

namespace
{

struct SeenEvent
{
    CARD_EVENT nCode;
    DWORD nParm1;
    DWORD nClientData;
    std::u16string text;
    std::thread::id thread;
};

std::mutex g_eventsMutex;
std::vector<SeenEvent> g_events;
// Set once CardRegisterClient returned; the registration's events may be delivered before that.
std::atomic<CARD_CLIENT_HANDLE> g_hClient(nullptr);
// When set, the callback itself asks for exclusive use once registration completes, as the tests
// of CE_EXCLUSIVE_COMPLETE need.
bool g_bRequestExclusiveOnRegistration = false;
// Number of callbacks running now. A callback that finds it above 0 on entry was started while
// another was still running, and sets g_bOverlap.
std::atomic<int> g_nDelivering(0);
std::atomic<bool> g_bOverlap(false);
// While set, the callback stays inside registration complete; a test must clear it again before it
// waits for events.
std::atomic<bool> g_bHoldRegistrationComplete(false);
std::atomic<bool> g_bRegistrationCompleteEntered(false);

// Records the event first and acts on it afterwards, so the list has the order of delivery even
// when the callback is held or makes a request of its own.
STATUS RecordingCallback(CARD_EVENT nCode, CARD_SOCKET_HANDLE hSocket, PCARD_EVENT_PARMS pParms)
{
    if (g_nDelivering.fetch_add(1) != 0)
    {
        g_bOverlap = true;
    }
    SeenEvent event{nCode, pParms->Parm1, pParms->uClientData, {}, std::this_thread::get_id()};
    if (nCode == CE_CARD_INSERTION)
    {
        // For an insertion, Parm1 is the address of a text. The characters are copied here, during
        // the callback, so the record does not depend on that memory later.
        event.text = reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(pParms->Parm1));
    }
    {
        // The lock covers just the append. Held through the waits below, it would block Codes()
        // while the callback spins.
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        g_events.push_back(event);
    }
    if (nCode == CE_REGISTRATION_COMPLETE)
    {
        // Set before the spin, so a test can see that delivery has begun while the callback is
        // still being held.
        g_bRegistrationCompleteEntered = true;
        while (g_bHoldRegistrationComplete)
        {
            std::this_thread::yield();
        }
    }
    if (nCode == CE_REGISTRATION_COMPLETE && g_bRequestExclusiveOnRegistration)
    {
        // Parm1 may carry an overridden handle; the client's own handle is the one it returned.
        while (g_hClient.load() == nullptr)
        {
            std::this_thread::yield();
        }
        // Reached only after g_hClient is set. The callback can run before CardRegisterClient has
        // returned, and a null handle would be refused with CERR_BAD_HANDLE.
        EXPECT_EQ(CERR_SUCCESS, CardRequestExclusive(g_hClient, hSocket));
    }
    // Stretches the callback, so a second delivery running beside it would very likely be caught
    // by the counter.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    g_nDelivering.fetch_sub(1);
    return CERR_SUCCESS;
}

// Copies the event codes under the lock, in order of delivery. Call WaitForEvents first, or events
// still on their way are missing from the answer.
std::vector<CARD_EVENT> Codes()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    std::vector<CARD_EVENT> codes;
    for (const SeenEvent& event : g_events)
    {
        codes.push_back(event.nCode);
    }
    return codes;
}

constexpr CARD_SOCKET_HANDLE kSocket = {0, 0};

class CardServicesStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CardServicesTest::Reset();
        // Taken after the reset, so records added up to then are dropped with the rest of the
        // list.
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        g_events.clear();
        g_hClient = nullptr;
        g_bRequestExclusiveOnRegistration = false;
        g_bOverlap = false;
        g_bHoldRegistrationComplete = false;
        g_bRegistrationCompleteEntered = false;
    }

    void TearDown() override { CardServicesTest::Reset(); }

    // Registers for card detection, power and exclusive events, and publishes the handle in
    // g_hClient, which a waiting callback may be spinning on. nClientData comes back with each
    // event as uClientData.
    CARD_CLIENT_HANDLE Register(DWORD nClientData = 0x1234)
    {
        CARD_REGISTER_PARMS parms = {CLIENT_ATTR_IO_DRIVER | CLIENT_ATTR_NOTIFY_EXCLUSIVE,
                                     EVENT_MASK_CARD_DETECT | EVENT_MASK_POWER_MGMT, nClientData};
        g_hClient = CardRegisterClient(RecordingCallback, &parms);
        return g_hClient;
    }

    // Requests and maps one window; the token it answers.
    DWORD MapWindow(CARD_CLIENT_HANDLE hClient, DWORD nBase, DWORD nSize,
                    CARD_WINDOW_HANDLE* phWindow = nullptr)
    {
        CARD_WINDOW_PARMS parms = {kSocket, WIN_ATTR_IO_SPACE | WIN_ATTR_ENABLED | WIN_ATTR_16BIT, nSize, 10};
        const CARD_WINDOW_HANDLE hWindow = CardRequestWindow(hClient, &parms);
        EXPECT_NE(nullptr, hWindow);
        if (phWindow != nullptr)
        {
            *phWindow = hWindow;
        }
        // Starts at 0 so that the 1 checked below must have been stored by CardMapWindow.
        DWORD nGranularity = 0;
        const PVOID pMapped = CardMapWindow(hWindow, nBase, nSize, &nGranularity);
        EXPECT_NE(nullptr, pMapped);
        EXPECT_EQ(1u, nGranularity);
        // The mapped address as a number: tests add a register offset to it and pass the sum to
        // CardServicesBus, so nControl + 12 names the page register.
        return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pMapped));
    }
};

TEST_F(CardServicesStandInTest, RegistrationAnnouncesTheCardThenCompletesThenGrantsExclusiveUse)
{
    // Must be set before Register, since registration complete may be delivered before that call
    // returns.
    g_bRequestExclusiveOnRegistration = true;
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1057"));
    const CARD_CLIENT_HANDLE hClient = Register(0xBEEF);
    ASSERT_NE(nullptr, hClient);
    ASSERT_TRUE(CardServicesTest::WaitForEvents());

    EXPECT_EQ((std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE, CE_EXCLUSIVE_COMPLETE}),
              Codes());
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    EXPECT_NE(std::u16string::npos, g_events[0].text.find(u"QKB-1057"));
    // Registration complete carries the new client's handle in Parm1, cut to 32 bits, so the
    // expected handle is cut the same way.
    EXPECT_EQ(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hClient)), g_events[1].nParm1);
    EXPECT_EQ(0u, g_events[2].nParm1);
    for (const SeenEvent& event : g_events)
    {
        EXPECT_EQ(0xBEEFu, event.nClientData);
        // Events come from one thread throughout, and it is not the thread that registered.
        EXPECT_NE(std::this_thread::get_id(), event.thread);
        EXPECT_EQ(g_events[0].thread, event.thread);
    }
    EXPECT_FALSE(g_bOverlap);
    EXPECT_TRUE(CardServicesTest::ExclusiveGranted());
}

TEST_F(CardServicesStandInTest, HeldEventsWaitAndRemovalFollowsInOrder)
{
    // Held before registering, so the registration's events and the removal are queued together
    // and their order can be checked in one go.
    CardServicesTest::HoldEvents(true);
    ASSERT_NE(nullptr, Register());
    CardServicesTest::RemoveCard();
    // Held events do not count as work to wait for: the wait succeeds although nothing was
    // delivered, as the empty list shows.
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_TRUE(Codes().empty());

    CardServicesTest::HoldEvents(false);
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ((std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE, CE_CARD_REMOVAL}),
              Codes());
    // The client is still registered, so the refusal is about the empty socket and not about the
    // handle.
    EXPECT_EQ(CERR_NO_CARD, CardRequestExclusive(g_hClient, kSocket));
}

TEST_F(CardServicesStandInTest, OverridesShapeTheEventParameters)
{
    g_bRequestExclusiveOnRegistration = true;
    CardServicesTest::SetExclusiveCompleteStatus(5);
    // The false handle changes what the event reports, not the client: the callback requests
    // exclusive use with g_hClient, so the third event still arrives.
    CardServicesTest::OverrideRegistrationHandle(true, 0x777);
    CardServicesTest::OverrideInsertionText(true, u"Some other card");
    ASSERT_NE(nullptr, Register());
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    ASSERT_EQ(3u, g_events.size());
    EXPECT_EQ(u"Some other card", g_events[0].text);
    EXPECT_EQ(0x777u, g_events[1].nParm1);
    EXPECT_EQ(5u, g_events[2].nParm1);
}

TEST_F(CardServicesStandInTest, EarlyRegistrationCompleteIsUnderWayBeforeRegisterReturns)
{
    // The client's handler of registration complete does not finish until Register returned;
    // Register returns all the same, because the delivery has begun.
    CardServicesTest::SetEarlyRegistrationComplete(true);
    // Set before Register, so the callback cannot slip through. If Register waited for the
    // callback to finish, the two would wait for each other for ever.
    g_bHoldRegistrationComplete = true;
    ASSERT_NE(nullptr, Register());
    // Polls for at most 1000 sleeps of 1 ms, because Register may return a moment before the
    // callback sets its flag.
    for (int i = 0; i < 1000 && !g_bRegistrationCompleteEntered; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(g_bRegistrationCompleteEntered);
    // Lets the callback go before the wait below, which could not see the thread idle while it
    // spins.
    g_bHoldRegistrationComplete = false;
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ((std::vector<CARD_EVENT>{CE_CARD_INSERTION, CE_REGISTRATION_COMPLETE}), Codes());
}

TEST_F(CardServicesStandInTest, DeregisteredClientHearsNothingMore)
{
    // Keeps the registration's events queued, so deregistering has something to cancel; without
    // the hold they might be delivered first.
    CardServicesTest::HoldEvents(true);
    const CARD_CLIENT_HANDLE hClient = Register();
    EXPECT_EQ(CERR_SUCCESS, CardDeregisterClient(hClient));
    // The first call used the handle up, so a second one finds no such client.
    EXPECT_EQ(CERR_BAD_HANDLE, CardDeregisterClient(hClient));
    CardServicesTest::HoldEvents(false);
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(0u, CardServicesTest::ClientCount());
}

TEST_F(CardServicesStandInTest, ClientCallsRefuseANullClientHandle)
{
    // A client that has not yet learned its handle passes null: no client, nothing granted.
    ASSERT_NE(nullptr, Register());
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    // Taken after the registration's events have arrived, so any difference later would come from
    // the refused calls.
    const std::vector<CARD_EVENT> before = Codes();
    CARD_CONFIG_INFO config = {};
    config.hSocket = kSocket;
    CARD_WINDOW_PARMS window = {kSocket, WIN_ATTR_IO_SPACE | WIN_ATTR_ENABLED, 16, 0};
    BYTE nValue = 0;
    EXPECT_EQ(CERR_BAD_HANDLE, CardRequestExclusive(nullptr, kSocket));
    EXPECT_EQ(CERR_BAD_HANDLE, CardRequestIRQ(
                                   nullptr, kSocket, [](DWORD) {}, 0));
    EXPECT_EQ(CERR_BAD_HANDLE, CardRequestConfiguration(nullptr, &config));
    EXPECT_EQ(CERR_BAD_HANDLE, CardAccessConfigurationRegister(nullptr, kSocket, 0, 0, &nValue));
    // CardRequestWindow reports failure by a null handle and the last error. Clearing the error
    // first shows that this call set it.
    SetLastError(0);
    EXPECT_EQ(nullptr, CardRequestWindow(nullptr, &window));
    EXPECT_EQ(static_cast<DWORD>(CERR_BAD_HANDLE), GetLastError());
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ(before, Codes());
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    EXPECT_FALSE(CardServicesTest::Configuration(&config));
    EXPECT_TRUE(CardServicesTest::Windows().empty());
}

TEST_F(CardServicesStandInTest, TuplesOfTheCardWalkAndParseCountFirst)
{
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1060"));
    CARD_TUPLE_PARMS tuple = {};
    tuple.hSocket = kSocket;
    tuple.uDesiredTuple = CISTPL_CFTABLE_ENTRY;
    ASSERT_EQ(CERR_SUCCESS, CardGetFirstTuple(&tuple));
    EXPECT_EQ(CISTPL_CFTABLE_ENTRY, tuple.uTupleCode);
    EXPECT_EQ(CERR_NO_MORE_ITEMS, CardGetNextTuple(&tuple)); // the default set has one entry

    // The tuple bytes land right behind the header, so the array gives them room. It is zeroed to
    // make a write past uBufLen visible.
    struct
    {
        CARD_DATA_PARMS parms;
        BYTE data[64];
    } vers1 = {};
    tuple.uDesiredTuple = CISTPL_VERS_1;
    ASSERT_EQ(CERR_SUCCESS, CardGetFirstTuple(&tuple));
    vers1.parms.hSocket = kSocket;
    vers1.parms.uCISOffset = tuple.uCISOffset;
    // Room for 4 bytes only: data[0] to data[3] are filled, data[2] is 'P', the first character
    // after the two version bytes, and data[4] must stay 0.
    vers1.parms.uBufLen = 4;
    ASSERT_EQ(CERR_SUCCESS, CardGetTupleData(&vers1.parms));
    EXPECT_EQ(4, vers1.parms.uDataLen); // clipped to the buffer
    EXPECT_EQ('P', vers1.data[2]);
    EXPECT_EQ(0, vers1.data[4]); // nothing beyond the buffer's length

    UINT nItems = 0;
    // With no buffer the call only counts. The count, 1 here, then goes into the second call
    // together with space for that one entry.
    ASSERT_EQ(CERR_SUCCESS, CardGetParsedTuple(kSocket, CISTPL_CFTABLE_ENTRY, nullptr, &nItems));
    EXPECT_EQ(1u, nItems);
    PARSED_CFTABLE entry = {};
    ASSERT_EQ(CERR_SUCCESS, CardGetParsedTuple(kSocket, CISTPL_CFTABLE_ENTRY, &entry, &nItems));
    EXPECT_EQ(1, entry.ConfigIndex);
    EXPECT_EQ(2, entry.NumIOEntries);
    EXPECT_EQ(CERR_BAD_ARGS, CardGetParsedTuple(kSocket, 0x20, nullptr, &nItems));
    // The tuple code is valid, so it is the unknown socket 1 that causes the refusal.
    EXPECT_EQ(CERR_BAD_SOCKET, CardGetParsedTuple(CARD_SOCKET_HANDLE{1, 0}, CISTPL_CONFIG, nullptr, &nItems));
}

TEST_F(CardServicesStandInTest, MappedWindowsReachTheCardWindowsUntilReleased)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    CARD_WINDOW_HANDLE hControl = nullptr;
    const DWORD nControl = MapWindow(hClient, ZorCard::kCisControlWindowBase, 16, &hControl);
    const DWORD nPaged = MapWindow(hClient, ZorCard::kCisPagedWindowBase, 32);
    ZorCard::SimCard& card = ZorCard::TheCard();

    // Selects page 8 through the control window, before logging starts. The paged read below is
    // then the single log entry and carries page 8.
    ASSERT_TRUE(CardServicesBus::WritePort(nControl + 12, 1, 0x08)); // page register
    EXPECT_EQ(0x08, card.PeekControlRegister(12));
    card.EnableAccessLog(true);
    card.ClearAccessLog();
    DWORD nValue = 0;
    ASSERT_TRUE(CardServicesBus::ReadPort(nPaged + 4, 2, &nValue));
    const std::vector<ZorCard::PortAccess> log = card.AccessLogEntries();
    card.EnableAccessLog(false);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(ZorCard::CardWindow::Paged, log[0].window);
    EXPECT_EQ(4u, log[0].offset);
    EXPECT_EQ(2u, log[0].width);
    EXPECT_EQ(8u, log[0].page);

    EXPECT_FALSE(CardServicesBus::ReadPort(nControl + 16, 1, &nValue)); // one past the window
    // The start is inside the window but the second byte is not, so the access is refused as a
    // whole and not cut to one byte.
    EXPECT_FALSE(CardServicesBus::ReadPort(nControl + 15, 2, &nValue)); // straddles the end
    EXPECT_EQ(CERR_SUCCESS, CardReleaseWindow(hControl));
    EXPECT_EQ(CERR_BAD_HANDLE, CardReleaseWindow(hControl));
    // After the release the old token no longer reaches the card, although its number is
    // unchanged.
    EXPECT_FALSE(CardServicesBus::WritePort(nControl + 12, 1, 0));
    // Releasing the control window leaves the client's paged window in place.
    EXPECT_EQ(1u, CardServicesTest::Windows().size());
}

TEST_F(CardServicesStandInTest, ConfigurationWritesTheConfigurationOptionRegister)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    CARD_CONFIG_INFO config = {};
    config.hSocket = kSocket;
    // Names which of the registers in the record are to be written; here it is the option
    // register, with the 1 set below.
    config.fRegisters = CFG_REGISTER_CONFIG;
    config.uConfigReg = 1;
    ASSERT_EQ(CERR_SUCCESS, CardRequestConfiguration(hClient, &config));
    EXPECT_EQ(1, ZorCard::TheCard().ConfigOption());
    // A configuration in force has to be released first, even when the same client asks for the
    // same values.
    EXPECT_EQ(CERR_CONFIGURATION_LOCKED, CardRequestConfiguration(hClient, &config));
    CARD_CONFIG_INFO inForce = {};
    EXPECT_TRUE(CardServicesTest::Configuration(&inForce));
    EXPECT_EQ(1, inForce.uConfigReg);

    ASSERT_EQ(CERR_SUCCESS, CardReleaseConfiguration(hClient, kSocket));
    // Release writes the option register back to 0, so the card itself is no longer configured.
    EXPECT_EQ(0, ZorCard::TheCard().ConfigOption());
    EXPECT_EQ(CERR_BAD_HANDLE, CardReleaseConfiguration(hClient, kSocket));
    EXPECT_FALSE(CardServicesTest::Configuration(&inForce));
}

TEST_F(CardServicesStandInTest, EveryCallCanBeMadeToFailAndIsRecorded)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    // Drops the CardRegisterClient record, so the list compared at the end starts with the calls
    // below.
    CardServicesTest::ClearCalls();
    // The last two numbers are how many calls pass first and how many then fail: with 1 and 1, the
    // first request succeeds, the second fails and the third succeeds again.
    CardServicesTest::FailCall("CardRequestWindow", CERR_OUT_OF_RESOURCE, 1, 1);
    CardServicesTest::FailCall("CardRequestIRQ", CERR_BAD_IRQ);

    CARD_WINDOW_PARMS parms = {kSocket, WIN_ATTR_ENABLED, 16, 0};
    EXPECT_NE(nullptr, CardRequestWindow(hClient, &parms)); // skipped once
    SetLastError(0);
    EXPECT_EQ(nullptr, CardRequestWindow(hClient, &parms));
    EXPECT_EQ(static_cast<DWORD>(CERR_OUT_OF_RESOURCE), GetLastError());
    EXPECT_NE(nullptr, CardRequestWindow(hClient, &parms)); // the fault was used up
    EXPECT_EQ(CERR_BAD_IRQ, CardRequestIRQ(
                                hClient, kSocket, [](DWORD) {}, 0));
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    EXPECT_EQ(CERR_UNSUPPORTED_SERVICE, CardResetFunction(hClient, kSocket));
    // Calls are recorded whether they succeed or fail, so the refused window request is in the
    // list too.
    EXPECT_EQ((std::vector<std::string>{"CardRequestWindow", "CardRequestWindow", "CardRequestWindow",
                                        "CardRequestIRQ", "CardResetFunction"}),
              CardServicesTest::Calls());
}

std::atomic<int> g_nIsrCalls(0);
std::atomic<bool> g_bIsrInside(false);
std::atomic<bool> g_bCallAfterRelease(false);
// Set by the test once CardReleaseIRQ has returned; a SlowIsr that starts after that reports
// itself through g_bCallAfterRelease.
std::atomic<bool> g_bReleased(false);

// Leaves the line active, so it is called again and again, and stays inside for 20 ms so that a
// release can catch it running.
void SlowIsr(DWORD nContext)
{
    EXPECT_EQ(0x5150u, nContext);
    if (g_bReleased)
    {
        g_bCallAfterRelease = true;
    }
    g_bIsrInside = true;
    ++g_nIsrCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_bIsrInside = false;
}

TEST_F(CardServicesStandInTest, InterruptCallbackRunsWhileTheLineIsActiveAndReleaseWaitsForIt)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    const DWORD nControl = MapWindow(hClient, ZorCard::kCisControlWindowBase, 16);
    ZorCard::SimCard& card = ZorCard::TheCard();
    g_nIsrCalls = 0;
    g_bReleased = false;
    g_bCallAfterRelease = false;
    ASSERT_EQ(CERR_SUCCESS, CardRequestIRQ(hClient, kSocket, SlowIsr, 0x5150));
    // The card interrupt has one owner: a second request is refused, even from the same client
    // with the same routine.
    EXPECT_EQ(CERR_IN_USE, CardRequestIRQ(hClient, kSocket, SlowIsr, 0x5150));

    // Card absent (pending bit 7, ungated) with the card interrupt enabled raises the line.
    card.SetCardAbsent(true);
    ASSERT_TRUE(CardServicesBus::WritePort(nControl + 12, 1, 0x20));
    ASSERT_TRUE(card.InterruptLineActive());
    // Waits up to 500 times 5 ms for a second call. Two calls show that the routine runs for as
    // long as the line is active, not once per rise.
    for (int i = 0; i < 500 && g_nIsrCalls < 2; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(g_nIsrCalls.load(), 2);

    // Releases while a call is in progress; otherwise the check after the release could pass
    // without CardReleaseIRQ having waited for anything.
    while (!g_bIsrInside)
    {
        std::this_thread::yield();
    }
    ASSERT_EQ(CERR_SUCCESS, CardReleaseIRQ(hClient, kSocket));
    EXPECT_FALSE(g_bIsrInside); // the running callback had finished
    // Set after the release returned, never before it: a call that the release rightly waited for
    // would otherwise count as late.
    g_bReleased = true;
    // Time for a wrongly repeated call to start and report itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(g_bCallAfterRelease);
    EXPECT_EQ(CERR_BAD_IRQ, CardReleaseIRQ(hClient, kSocket));
    card.SetCardAbsent(false);
}

std::atomic<int> g_nMaskingIsrCalls(0);
// Token of the control window, set before the interrupt is requested. It is atomic because
// MaskingIsr reads it on the service thread.
std::atomic<DWORD> g_nMaskingIsrControl(0);

// Masks the card interrupt, as a client's interrupt routine does, so that the line drops.
void MaskingIsr(DWORD)
{
    ++g_nMaskingIsrCalls;
    // Clearing the enable bit drops the line, so the routine runs once for each rise, unlike
    // SlowIsr.
    EXPECT_TRUE(CardServicesBus::WritePort(g_nMaskingIsrControl + 12, 1, 0x00));
}

// Waits (at most about 20 s: the thread check runs it under valgrind) until the Card Services
// thread has looked at the line more than nLooks times and is idle again; the looks then.
unsigned LooksAfter(unsigned nLooks)
{
    for (int i = 0; i < 20000 && CardServicesTest::InterruptLineLooks() <= nLooks; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A look is counted when it begins, so the count alone does not prove that its interrupt
    // routine is done. The wait covers that, and the count is read anew afterwards.
    EXPECT_TRUE(CardServicesTest::WaitForEvents());
    return CardServicesTest::InterruptLineLooks();
}

TEST_F(CardServicesStandInTest, OnlyAPortWriteThatRaisesTheLineWakesTheInterruptService)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    g_nMaskingIsrControl = MapWindow(hClient, ZorCard::kCisControlWindowBase, 16);
    ZorCard::SimCard& card = ZorCard::TheCard();
    // Read before the request: taken after it, the number might already include the look the grant
    // causes.
    const unsigned nBeforeGrant = CardServicesTest::InterruptLineLooks();
    ASSERT_EQ(CERR_SUCCESS, CardRequestIRQ(hClient, kSocket, MaskingIsr, 0));
    unsigned nLooks = LooksAfter(nBeforeGrant); // the grant makes the thread look once

    struct Case
    {
        const char* pszWhat;
        bool bCardAbsent;    // pending bit 7, ungated
        DWORD nPageRegister; // 0x20: card interrupt enabled
        int nWrites;
        bool bRaises;
    };
    // The line needs both the enable bit and a pending cause. The first two rows lack one of them,
    // the third has both, and the last repeats the masked case after an interrupt was served.
    const Case cases[] = {
        {"interrupt masked, card absent", true, 0x00, 20, false},
        {"interrupt enabled, nothing pending", false, 0x20, 20, false},
        {"interrupt enabled, card absent", true, 0x20, 1, true},
        {"interrupt masked again, card absent", true, 0x00, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Masked first, so that only the writes below can raise the line.
        ASSERT_TRUE(CardServicesBus::WritePort(g_nMaskingIsrControl + 12, 1, 0x00));
        // Changed while masked. The second row leaves 0x20 in the register, so for the third row
        // setting the card absent would otherwise raise the line before the counted write.
        card.SetCardAbsent(c.bCardAbsent);
        g_nMaskingIsrCalls = 0;
        for (int i = 0; i < c.nWrites; ++i)
        {
            // If each write woke the thread, 20 writes would push the count well past the single
            // look expected from the poke.
            ASSERT_TRUE(CardServicesBus::WritePort(g_nMaskingIsrControl + 12, 1, c.nPageRegister));
        }
        if (!c.bRaises)
        {
            // Writes that leave the line down: the thread looks only when told to.
            CardServicesTest::PokeInterruptLine();
        }
        // A served line is looked at once more, after the routine: it found the line down.
        const unsigned nExpected = nLooks + (c.bRaises ? 2 : 1);
        // LooksAfter waits for more than its argument, hence the minus one. With nLooks at 5, a
        // raising row expects 7 and waits until the count exceeds 6; the others expect 6.
        const unsigned nAfter = LooksAfter(nExpected - 1);
        EXPECT_EQ(nExpected, nAfter);
        EXPECT_EQ(c.bRaises ? 1 : 0, g_nMaskingIsrCalls.load());
        EXPECT_FALSE(card.InterruptLineActive());
        // The next row counts on from here, as the look counter is not reset between rows.
        nLooks = nAfter;
    }
    card.SetCardAbsent(false);
    EXPECT_EQ(CERR_SUCCESS, CardReleaseIRQ(hClient, kSocket));
}

TEST_F(CardServicesStandInTest, ALookAtTheLineStillUnderWayIsNotIdle)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    g_nMaskingIsrControl = MapWindow(hClient, ZorCard::kCisControlWindowBase, 16);
    g_nMaskingIsrCalls = 0;
    const unsigned nBeforeGrant = CardServicesTest::InterruptLineLooks();
    ASSERT_EQ(CERR_SUCCESS, CardRequestIRQ(hClient, kSocket, MaskingIsr, 0));
    // The look caused by the grant is over by now, so the next increase belongs to the poke below.
    const unsigned nLooks = LooksAfter(nBeforeGrant);
    // Starts at the value the test rejects, so the check fails unless the wait inside the lock
    // really answered false.
    bool bIdleMidLook = true;
    // The card's lock held: the thread counts its look, then waits for the card to answer.
    ZorCard::TheCard().RunLocked(
        [&]
        {
            CardServicesTest::PokeInterruptLine();
            // Waits until the look has been counted. From then on the thread needs the card's
            // lock, which this thread holds, so the look cannot finish.
            for (int i = 0; i < 20000 && CardServicesTest::InterruptLineLooks() == nLooks; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // A wait with a limit: the thread can't become idle before the lock is given up, so
            // waiting without one here would never end.
            bIdleMidLook = CardServicesTest::WaitForEvents(50);
        });
    EXPECT_EQ(nLooks + 1, CardServicesTest::InterruptLineLooks());
    EXPECT_FALSE(bIdleMidLook);
    // With the lock released the look completes, and the same wait now succeeds.
    EXPECT_TRUE(CardServicesTest::WaitForEvents());
    // The test neither enables the card interrupt nor sets the card absent, so the look finds the
    // line down and the routine is not called.
    EXPECT_EQ(0, g_nMaskingIsrCalls.load());
    EXPECT_EQ(CERR_SUCCESS, CardReleaseIRQ(hClient, kSocket));
}

// A poke the thread has not acted on yet is work still to do: the wait ends after its look.
TEST_F(CardServicesStandInTest, AnIdleWaitRightAfterAPokeWaitsForItsLook)
{
    const CARD_CLIENT_HANDLE hClient = Register();
    g_nMaskingIsrControl = MapWindow(hClient, ZorCard::kCisControlWindowBase, 16);
    const unsigned nBeforeGrant = CardServicesTest::InterruptLineLooks();
    ASSERT_EQ(CERR_SUCCESS, CardRequestIRQ(hClient, kSocket, MaskingIsr, 0));
    unsigned nLooks = LooksAfter(nBeforeGrant);
    // Repeated because it depends on timing: the wait has to hold out even if the thread has not
    // yet noticed the poke when the wait starts.
    for (int i = 0; i < 20; ++i)
    {
        CardServicesTest::PokeInterruptLine();
        ASSERT_TRUE(CardServicesTest::WaitForEvents());
        const unsigned nAfter = CardServicesTest::InterruptLineLooks();
        // The count must have grown by the time the wait returns. If the wait took a pending poke
        // for idleness, the old number could still be there.
        EXPECT_LT(nLooks, nAfter) << "poke " << i;
        nLooks = nAfter;
    }
    EXPECT_EQ(CERR_SUCCESS, CardReleaseIRQ(hClient, kSocket));
}

} // namespace
