/*
 * Checks clocks, waits and calendar conversions under virtual time, where sleeping or waiting
 * moves the clock on instead of taking that long. The fixture switches virtual time on before each
 * WinceTime test, and the tests then measure differences between two readings. Reading the
 * performance counter moves the clock too, so the checks allow small margins instead of exact
 * values. The calendar test needs no clock and runs without the fixture.
 */
#include <windows.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <atomic>

namespace
{
class WinceTime : public WinceKernelTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and virtual time is switched on after it.
        WinceKernelTest::SetUp();
        WinceTest::UseVirtualTime(true);
    }
};

struct TimedWait
{
    HANDLE hEvent;
    DWORD dwTimeout;
    // 0xDEAD is neither WAIT_OBJECT_0 nor WAIT_TIMEOUT, so it marks a wait that has not returned.
    // The field is atomic because the test reads it while the thread may still be blocked.
    std::atomic<DWORD> result{0xDEAD};
    std::atomic<DWORD> dwElapsed{0};
};

DWORD RunTimedWait(LPVOID pParam)
{
    TimedWait* pWait = static_cast<TimedWait*>(pParam);
    // Both readings come from the waiting thread, so dwElapsed is the virtual time that its wait
    // took.
    const DWORD dwStart = GetTickCount();
    pWait->result = WaitForSingleObject(pWait->hEvent, pWait->dwTimeout);
    pWait->dwElapsed = GetTickCount() - dwStart;
    return 0;
}

LONGLONG Counter()
{
    LARGE_INTEGER count;
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    return count.QuadPart;
}
} // namespace

TEST_F(WinceTime, PollingTheCounterEndsInVirtualTime)
{
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(10000000, frequency.QuadPart);
    const LONGLONG nStart = Counter();
    // At 10,000,000 counts a second, 50 ms is 10,000 * 50 = 500,000 counts. A read adds 1 us, or
    // 10 counts, so about 50,000 reads reach the target.
    const LONGLONG nTarget = nStart + frequency.QuadPart / 1000 * 50; // 50 ms
    long nReads = 0;
    while (Counter() < nTarget)
    {
        ++nReads;
    }
    // Each read moves the clock on by 1 us.
    EXPECT_NEAR(50000, nReads, 5);
}

TEST_F(WinceTime, PollingTheTickCountEndsInVirtualTime)
{
    const DWORD dwStart = GetTickCount();
    // The loop has no sleep in it: it ends only because reading the tick count also moves virtual
    // time on.
    while (GetTickCount() - dwStart < 20)
    {
    }
    EXPECT_GE(GetTickCount() - dwStart, 20u);
}

TEST_F(WinceTime, SleepAndTimedWaitsAdvanceTheClockAtOnce)
{
    const DWORD dwStart = GetTickCount();
    Sleep(60000);
    EXPECT_GE(GetTickCount() - dwStart, 60000u);
    EXPECT_LT(GetTickCount() - dwStart, 60010u);

    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const DWORD dwBeforeWait = GetTickCount();
    // Nobody sets the event, so the wait runs its full 5000 ms on the virtual clock.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 5000));
    EXPECT_GE(GetTickCount() - dwBeforeWait, 5000u);
    SetEvent(hEvent);
    const DWORD dwBeforeSignalled = GetTickCount();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 5000));
    EXPECT_LT(GetTickCount() - dwBeforeSignalled, 5u); // signalled: no time passes
    CloseHandle(hEvent);
}

// A test that plays the other side of a wait ends the blocked timed waits at once; a wait
// without a time-out is neither counted nor ended.
TEST_F(WinceTime, BlockedTimedWaitsRunOutWhenTheTestSaysSo)
{
    WinceTest::SetWaitGrace(600000);
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    TimedWait timed{hEvent, 600000}; // ten minutes: only the call ends it in time
    TimedWait endless{hEvent, INFINITE};
    HANDLE hTimed = CreateThread(nullptr, 0, RunTimedWait, &timed, 0, nullptr);
    HANDLE hEndless = CreateThread(nullptr, 0, RunTimedWait, &endless, 0, nullptr);
    // Both threads have to be blocked before the counts are checked and the waits expired.
    // WaiterCount sees both of them, TimedWaiterCount only the one with a time-out.
    while (WinceTest::WaiterCount(hEvent) < 2)
    {
        Sleep(0);
    }
    EXPECT_EQ(1u, WinceTest::TimedWaiterCount());

    WinceTest::ExpireTimedWaits();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hTimed, INFINITE));
    EXPECT_EQ(WAIT_TIMEOUT, timed.result.load());
    // The wait was cut short, yet its thread sees the whole ten minutes pass on the virtual clock.
    EXPECT_GE(timed.dwElapsed.load(), 600000u);
    EXPECT_EQ(0u, WinceTest::TimedWaiterCount());
    // Still the initial value: the endless wait has not returned.
    EXPECT_EQ(0xDEADu, endless.result.load());

    // The wait without a time-out still waits for its event.
    EXPECT_TRUE(SetEvent(hEvent));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEndless, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, endless.result.load());
    CloseHandle(hTimed);
    CloseHandle(hEndless);
    CloseHandle(hEvent);
}

TEST_F(WinceTime, FrequencyCanBeSetOrAbsent)
{
    LARGE_INTEGER value;
    WinceTest::SetPerformanceFrequency(3686400);
    ASSERT_TRUE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(3686400, value.QuadPart);
    const LONGLONG nBefore = Counter();
    Sleep(1000);
    // One second has to add one frequency's worth of counts. A read costs 1 us, about 3.7 counts
    // here, hence the margin of 10.
    EXPECT_NEAR(3686400, Counter() - nBefore, 10);

    WinceTest::SetPerformanceFrequency(0);
    EXPECT_FALSE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(0, value.QuadPart);
    // A non-zero value goes in first, so the zero afterwards shows that the failing call wrote it.
    // Counter() can't be used here, as it expects success.
    value.QuadPart = 7;
    EXPECT_FALSE(QueryPerformanceCounter(&value));
    EXPECT_EQ(0, value.QuadPart);
}

TEST_F(WinceTime, TickCountWraps)
{
    // 16 ms before the wrap: sleeping 32 ms ends near 0x10, and 0x10 - 0xFFFFFFF0 is 32 in
    // unsigned arithmetic.
    WinceTest::SetTickCount(0xFFFFFFF0u);
    const DWORD dwStart = GetTickCount();
    EXPECT_GE(dwStart, 0xFFFFFFF0u);
    Sleep(32);
    const DWORD dwEnd = GetTickCount();
    EXPECT_LT(dwEnd, 0x20u);
    EXPECT_GE(dwEnd - dwStart, 32u); // unsigned difference survives the wrap
}

TEST_F(WinceTime, SystemAndLocalTimeFollowTheOffset)
{
    // The third field is the day of the week and the fourth the day of the month, so this is 29
    // February 2004, 23:30:15.250.
    SYSTEMTIME utc{2004, 2, 0, 29, 23, 30, 15, 250};
    WinceTest::SetSystemTime(utc);
    WinceTest::SetLocalTimeOffsetSeconds(3600);
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(2004, now.wYear);
    EXPECT_EQ(29, now.wDay);
    EXPECT_EQ(23, now.wHour);
    EXPECT_EQ(0, now.wDayOfWeek); // a Sunday
    GetLocalTime(&now);
    EXPECT_EQ(3, now.wMonth); // an hour later is March 1st
    EXPECT_EQ(1, now.wDay);
    EXPECT_EQ(0, now.wHour);
    EXPECT_EQ(30, now.wMinute);

    FILETIME ft;
    FILETIME local;
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    ULONGLONG nUtc = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    ULONGLONG nLocal = (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    // FILETIME counts 100 ns units, so 3600 s is 3600 * 10,000,000. The halves are joined first
    // because a carry can pass between them.
    EXPECT_EQ(36000000000ULL, nLocal - nUtc);
}

TEST_F(WinceTime, TimeZoneReportsTheOffsetAndDaylightTime)
{
    TIME_ZONE_INFORMATION zone;
    EXPECT_EQ(TIME_ZONE_ID_STANDARD, GetTimeZoneInformation(&zone));
    EXPECT_EQ(0, zone.Bias);
    WinceTest::SetLocalTimeOffsetSeconds(-5 * 3600);
    WinceTest::SetDaylightTime(true);
    EXPECT_EQ(TIME_ZONE_ID_DAYLIGHT, GetTimeZoneInformation(&zone));
    // Bias has the opposite sign to the offset: -5 hours gives +300 minutes.
    EXPECT_EQ(300, zone.Bias); // UTC - local, in minutes
    WinceTest::ResetAll();
    EXPECT_EQ(TIME_ZONE_ID_STANDARD, GetTimeZoneInformation(&zone));
    EXPECT_EQ(TIME_ZONE_ID_INVALID, GetTimeZoneInformation(nullptr));
}

TEST(WinceCalendar, FileTimeConversions)
{
    struct Case
    {
        SYSTEMTIME st;
        ULONGLONG nFileTime;
    };
    // The 1601 row is the zero point of FILETIME. The 2000 row lies just after a leap day in a
    // century year: 145,791.5 days, plus 5 ms as 50,000 units.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 3, 3, 1, 12, 0, 0, 5}, 125963856000050000ULL},
    };
    for (const Case& c : cases)
    {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(c.nFileTime, (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // Compares all eight fields, so the weekday in each row has to be the true one: the
        // conversion back works it out from the date.
        EXPECT_EQ(0, memcmp(&c.st, &back, sizeof(back))) << c.st.wYear;
    }
    SYSTEMTIME bad{2003, 2, 0, 29, 0, 0, 0, 0}; // not a leap year
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}
