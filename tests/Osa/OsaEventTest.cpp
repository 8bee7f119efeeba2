// OsaEvent waits and the named user events shared with the library.
#include <gtest/gtest.h>

#include <atomic>
#include <new>

#include <wince_test.h>

#include "Osa/OsaEvent.h"
#include "Osa/OsaUserEvent.h"
#include "tests/Osa/OsaTestThread.h"

namespace
{

// Resets the simulated platform before and after each test, so that injected failures and virtual
// time do not reach the next one.
class OsaEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::UseVirtualTime(true);
    }
    void TearDown() override { WinceTest::ResetAll(); }

    // Blocks (really) until n threads wait on the handle.
    static void AwaitWaiters(HANDLE hObject, DWORD n)
    {
        // Without this wait a test could signal before its thread blocks, and would then check an
        // already signalled event instead of a wake-up.
        while (WinceTest::WaiterCount(hObject) < n)
        {
            Sleep(0);
        }
    }
};

TEST_F(OsaEventTest, SignalledEventAnswersAtOnceAndStaysSignalled)
{
    OsaEvent event;
    EXPECT_EQ(OsaWaitForSingleEvent(&event, 0), OSA_WAIT_TIMEOUT);
    ASSERT_TRUE(event.Set());
    EXPECT_EQ(OsaWaitForSingleEvent(&event, 0), OSA_WAIT_SIGNALLED);
    // Would hang if the wait before it had used up the signal: the event stays set until it is
    // reset explicitly.
    EXPECT_EQ(OsaWaitForSingleEvent(&event, OSA_WAIT_FOREVER), OSA_WAIT_SIGNALLED);
    EXPECT_TRUE(OsaResetEvent(&event));
    EXPECT_EQ(OsaWaitForSingleEvent(&event, 0), OSA_WAIT_TIMEOUT);
}

TEST_F(OsaEventTest, TimeOutRunsItsFullLengthInVirtualTime)
{
    OsaEvent event;
    const DWORD nBefore = GetTickCount();
    EXPECT_EQ(OsaWaitForSingleEvent(&event, 500), OSA_WAIT_TIMEOUT);
    // The unsigned difference stays right even if the tick count wraps between the two readings.
    EXPECT_GE(GetTickCount() - nBefore, 500u);
}

TEST_F(OsaEventTest, SetWakesAWaitingThread)
{
    OsaEvent event;
    // A start value that shows up in the check if the thread never stores its result.
    LONG nResult = 99;
    OsaTestThread waiter([&] { nResult = OsaWaitForSingleEvent(&event, OSA_WAIT_FOREVER); });
    AwaitWaiters(event.GetHandle(), 1);
    event.Set();
    waiter.Join();
    EXPECT_EQ(nResult, OSA_WAIT_SIGNALLED);
}

TEST_F(OsaEventTest, DestroyingTheEventReleasesItsWaiterWithSignalled)
{
    OsaEvent* pEvent = new OsaEvent;
    LONG nResult = 99;
    OsaTestThread waiter([&] { nResult = OsaWaitForSingleEvent(pEvent, OSA_WAIT_FOREVER); });
    AwaitWaiters(pEvent->GetHandle(), 1);
    // Deleted while the other thread is still blocked on it: the wait must end as signalled, or
    // Join would not return.
    delete pEvent;
    waiter.Join();
    EXPECT_EQ(nResult, OSA_WAIT_SIGNALLED);
}

TEST_F(OsaEventTest, WaitFailsWhenTheEventCouldNotBeCreated)
{
    // The failure covers just the constructor and is cleared before the checks, so what they see
    // comes from the event having no handle.
    WinceTest::FailCall(WinceTest::Call::CreateEvent, ERROR_OUTOFMEMORY);
    OsaEvent event;
    WinceTest::ClearFailures();
    EXPECT_EQ(OsaWaitForSingleEvent(&event, 0), OSA_WAIT_FAILED);
    EXPECT_FALSE(event.Set());
}

TEST_F(OsaEventTest, UserEventOfNoLibraryEventIsRefused)
{
    // A non-null start value, so the null check proves that the refusal overwrote it.
    HANDLE hEvent = reinterpret_cast<HANDLE>(0x1234);
    EXPECT_EQ(OsaCreateUserEvent(7, &hEvent), -1);
    EXPECT_EQ(hEvent, nullptr);
    // Nor did the refusal leave an event of that name behind.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"7UserEvent"), nullptr);
}

TEST_F(OsaEventTest, UserEventOpensTheLibrarysEventByName)
{
    struct NameCase
    {
        DWORD nNumber;
        const WCHAR* pszName;
    };
    // The number is written in decimal without padding, from one digit to three: 7 gives
    // "7UserEvent".
    const NameCase cases[] = {{0, u"0UserEvent"}, {7, u"7UserEvent"}, {255, u"255UserEvent"}};
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.nNumber);
        // Plays the library's part: the event must exist before the driver side can open it. It is
        // auto-reset and starts unsignalled.
        const HANDLE hLibrary = CreateEventW(nullptr, FALSE, FALSE, c.pszName);
        ASSERT_NE(hLibrary, nullptr);
        HANDLE hDriver = nullptr;
        ASSERT_EQ(OsaCreateUserEvent(c.nNumber, &hDriver), 0);
        ASSERT_NE(hDriver, nullptr);
        EXPECT_EQ(OsaResetUserEvent(hDriver), hDriver);
        EXPECT_TRUE(OsaSignalUserEvent(hDriver));
        // Signalled through one handle and seen through the other, so both refer to the same
        // event; this wait also uses up the signal.
        EXPECT_EQ(WaitForSingleObject(hLibrary, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(hLibrary, 0), WAIT_TIMEOUT); // auto-reset
        OsaCloseUserEvent(hDriver);
        CloseHandle(hLibrary);
    }
}

TEST_F(OsaEventTest, EachUserEventSignalWakesOneWaiter)
{
    const HANDLE hLibrary = CreateEventW(nullptr, FALSE, FALSE, u"7UserEvent");
    ASSERT_NE(hLibrary, nullptr);
    HANDLE hDriver = nullptr;
    ASSERT_EQ(OsaCreateUserEvent(7, &hDriver), 0);

    std::atomic<int> nWoken(0);
    auto wait = [&]
    {
        if (WaitForSingleObject(hLibrary, INFINITE) == WAIT_OBJECT_0)
        {
            ++nWoken;
        }
    };
    OsaTestThread first(wait);
    OsaTestThread second(wait);
    // Both threads must be blocked before the first signal, or the count of one remaining waiter
    // below could be read too early.
    AwaitWaiters(hLibrary, 2);

    ASSERT_TRUE(OsaSignalUserEvent(hDriver));
    while (nWoken.load() < 1)
    {
        Sleep(0);
    }
    EXPECT_EQ(WinceTest::WaiterCount(hLibrary), 1u); // the other one still waits
    EXPECT_EQ(nWoken.load(), 1);

    // Sent after the first signal was taken: an auto-reset event holds just one, so two signals in
    // quick succession could merge and leave a thread blocked in Join.
    ASSERT_TRUE(OsaSignalUserEvent(hDriver));
    first.Join();
    second.Join();
    EXPECT_EQ(nWoken.load(), 2);
    // Each signal was taken by its own waiter: none is left over.
    EXPECT_EQ(WaitForSingleObject(hLibrary, 0), WAIT_TIMEOUT);

    OsaCloseUserEvent(hDriver);
    CloseHandle(hLibrary);
}

} // namespace
