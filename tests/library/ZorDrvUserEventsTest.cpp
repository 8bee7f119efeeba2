// User events: the names the driver opens, single and multiple waits, time-outs, signalling and
// the refusal of numbers that name no user event.
#include <windows.h>

#include <wince_test.h>

#include <thread>

#include "tests/library/ZorLibFixture.h"

namespace
{
// Tests user events from both sides: the library's calls use an event's number, while the tests
// play the driver by opening the same event through its name. Create makes an event and notes its
// number, and TearDown closes whatever was noted. SetUp turns virtual time on for the time-outs;
// the test with a blocked thread turns it off again. The tests lean on auto-reset, where a
// satisfied wait clears the event, so the order of signals and waits decides each result.
class ZorDrvUserEventsTest : public ::testing::Test
{
protected:
    void SetUp() override { WinceTest::UseVirtualTime(true); }
    void TearDown() override
    {
        // Events that a test has closed itself are closed again here, which the library answers
        // with success.
        for (int32_t nIndex : m_aCreated)
            ZorDrvCloseEvent(nIndex);
        WinceTest::UseVirtualTime(false);
    }

    // A closed number is not handed out again, so each call uses one up for the rest of the
    // process. The five tests take 1 + 1 + 3 + 1 + 2 = 8 in a run.
    int32_t Create()
    {
        int32_t nIndex = -1;
        EXPECT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&nIndex));
        m_aCreated.push_back(nIndex);
        return nIndex;
    }

    std::vector<int32_t> m_aCreated;

    // The driver's side: the named event that it opens and sets.
    static HANDLE OpenByName(int32_t nIndex)
    {
        WCHAR szName[50];
        swprintf(szName, 50, u"%dUserEvent", nIndex);
        // The caller owns the handle and must close it: while one is open, the named event
        // outlives ZorDrvCloseEvent.
        return OpenEventW(EVENT_ALL_ACCESS, FALSE, szName);
    }
};
} // namespace

TEST_F(ZorDrvUserEventsTest, DriverSetsTheNamedEvent)
{
    const int32_t nIndex = Create();
    HANDLE hDriverSide = OpenByName(nIndex);
    ASSERT_NE(nullptr, hDriverSide);
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorDrvWaitForSingleEvent(nIndex, 0));
    SetEvent(hDriverSide);
    EXPECT_EQ(ZOR_S_OK, ZorDrvWaitForSingleEvent(nIndex, 100));
    // Auto-reset: the wait that it released cleared it.
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorDrvWaitForSingleEvent(nIndex, 100));
    CloseHandle(hDriverSide);
}

TEST_F(ZorDrvUserEventsTest, SignalWakesABlockedWaiter)
{
    WinceTest::UseVirtualTime(false);
    const int32_t nIndex = Create();
    ZOR_RESULT rcWaiter = -1;
    std::thread waiter([&] { rcWaiter = ZorDrvWaitForSingleEvent(nIndex, ZOR_WAIT_INFINITE); });
    HANDLE hEvent = OpenByName(nIndex);
    // Signalling before the thread waits would leave the event set and let the wait return at
    // once, so the signal is held back until a waiter is counted.
    while (WinceTest::WaiterCount(hEvent) == 0)
        std::this_thread::yield();
    EXPECT_EQ(ZOR_S_OK, ZorDrvSignalEvent(nIndex));
    // The thread writes rcWaiter, so it may be read only after join.
    waiter.join();
    EXPECT_EQ(ZOR_S_OK, rcWaiter);
    CloseHandle(hEvent);
}

TEST_F(ZorDrvUserEventsTest, MultipleWaitNamesTheSignalledEvent)
{
    const int32_t aIndices[] = {Create(), Create(), Create()};
    int32_t nWhich = -1;
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorDrvWaitForMultipleEvents(3, aIndices, 10, 0, &nWhich));
    EXPECT_EQ(-1, nWhich);

    ASSERT_EQ(ZOR_S_OK, ZorDrvSignalEvent(aIndices[1]));
    EXPECT_EQ(ZOR_S_SIGNALLED, ZorDrvWaitForMultipleEvents(3, aIndices, 10, 0, &nWhich));
    // This is the position in aIndices, not the event's number.
    EXPECT_EQ(1, nWhich);
    ASSERT_EQ(ZOR_S_OK, ZorDrvSignalEvent(aIndices[2]));
    EXPECT_EQ(ZOR_S_SIGNALLED, ZorDrvWaitForMultipleEvents(3, aIndices, 10, 0, nullptr));

    // Wait-all needs every one of them.
    ASSERT_EQ(ZOR_S_OK, ZorDrvSignalEvent(aIndices[0]));
    // Event 1 was cleared by the wait that reported it, so only event 0 is set and a wait for both
    // times out.
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorDrvWaitForMultipleEvents(2, aIndices, 10, 1, &nWhich));
    ASSERT_EQ(ZOR_S_OK, ZorDrvSignalEvent(aIndices[0]));
    ASSERT_EQ(ZOR_S_OK, ZorDrvSignalEvent(aIndices[1]));
    EXPECT_EQ(ZOR_S_SIGNALLED, ZorDrvWaitForMultipleEvents(2, aIndices, ZOR_WAIT_INFINITE, 1, &nWhich));
}

TEST_F(ZorDrvUserEventsTest, NumbersThatNameNoEventAreRefused)
{
    const int32_t nIndex = Create();
    // Numbers rise by one with each creation, so this one stays unused as long as the test creates
    // nothing more.
    const int32_t nNever = nIndex + 1;
    // One entry over the limit of 64. All hold the same valid number, so that only the count can
    // cause the refusal.
    int32_t aIndices[65];
    for (int32_t& n : aIndices)
        n = nIndex;
    struct Case
    {
        const char* m_pszName;
        std::function<ZOR_RESULT()> m_call;
        ZorRc m_rc;
    };
    const Case aCases[] = {
        {"signal a number never given out", [&] { return ZorDrvSignalEvent(nNever); }, 0xB503CC0D},
        {"signal a negative number", [] { return ZorDrvSignalEvent(-1); }, 0xB503CC0D},
        {"signal past the table", [] { return ZorDrvSignalEvent(256); }, 0xB503CC0D},
        {"wait on a number never given out", [&] { return ZorDrvWaitForSingleEvent(nNever, 0); }, 0xB5049B0D},
        {"wait past the table", [] { return ZorDrvWaitForSingleEvent(100000, 0); }, 0xB5049B0D},
        {"close a number never given out", [&] { return ZorDrvCloseEvent(nNever); }, 0xB503DE09},
        {"multiple wait on no events",
         [&] { return ZorDrvWaitForMultipleEvents(0, aIndices, 0, 0, nullptr); }, 0xB504DC0D},
        {"multiple wait on a negative count",
         [&] { return ZorDrvWaitForMultipleEvents(-4, aIndices, 0, 0, nullptr); }, 0xB504DC0D},
        {"multiple wait on 65 events",
         [&] { return ZorDrvWaitForMultipleEvents(65, aIndices, 0, 0, nullptr); }, 0xB504DC0D},
        {"multiple wait with a stranger",
         [&]
         {
             const int32_t aMixed[] = {nIndex, nNever};
             return ZorDrvWaitForMultipleEvents(2, aMixed, 0, 0, nullptr);
         },
         0xB504DC0D},
        {"multiple wait without indices",
         [] { return ZorDrvWaitForMultipleEvents(1, nullptr, 0, 0, nullptr); }, 0xB504DC0D},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        EXPECT_EQ(c.m_rc, static_cast<ZorRc>(c.m_call()));
    }
    // 64 is the most one wait takes.
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorDrvWaitForMultipleEvents(64, aIndices, 0, 0, nullptr));
}

TEST_F(ZorDrvUserEventsTest, ClosedEventCanNoLongerBeUsed)
{
    const int32_t nIndex = Create();
    EXPECT_EQ(ZOR_S_OK, ZorDrvCloseEvent(nIndex));
    // The library's handle was the last one, and the system drops a named event with its last
    // handle.
    EXPECT_EQ(nullptr, OpenByName(nIndex));
    EXPECT_EQ(0xB503CC0Du, static_cast<ZorRc>(ZorDrvSignalEvent(nIndex)));
    EXPECT_EQ(0xB5049B0Du, static_cast<ZorRc>(ZorDrvWaitForSingleEvent(nIndex, 0)));
    EXPECT_EQ(0xB504DC0Du, static_cast<ZorRc>(ZorDrvWaitForMultipleEvents(1, &nIndex, 0, 0, nullptr)));
    // Closing twice closes nothing else.
    EXPECT_EQ(ZOR_S_OK, ZorDrvCloseEvent(nIndex));
    EXPECT_EQ(nIndex + 1, Create());
}
