// The library's user-side OS utilities: text upper-casing, beeps by band, the broken-down time,
// threads at priority 3 without a handle left open, sleep and the caller's lock.
#include <windows.h>

#include <wince_test.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <ZorHwDll.h>

namespace
{
// The tests change settings such as the local offset, the daylight flag and virtual time without
// putting them back. They rely on the reset before and after each test.
class OsaUtilities : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::SetMessageBoxQuiet(true);
    }
    void TearDown() override { WinceTest::ResetAll(); }
};

TEST_F(OsaUtilities, StrUprChangesOnlyLowerCaseLettersAndAnswersTheNul)
{
    struct Case
    {
        const char* pszIn;
        const char* pszOut;
    };
    const Case aCases[] = {
        {"abc", "ABC"},
        {"", ""},
        {"a1z9", "A1Z9"},
        // Around the range: '`' before 'a', '{' and '~' after 'z', upper case and high bytes.
        {"`az{~AZ@\xE4", "`AZ{~AZ@\xE4"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszIn);
        // The upper-casing works in place, so it gets a writable copy; the literal itself must not
        // be written to.
        std::string text(c.pszIn);
        char* pszText = &text[0];
        char* pEnd = OsaStdStrUpr(pszText);
        EXPECT_STREQ(c.pszOut, pszText);
        // The result points at the terminating NUL, not at the start of the text: for "abc" it is
        // pszText + 3, and for "" it is pszText itself.
        EXPECT_EQ(pszText + text.size(), pEnd);
        EXPECT_EQ('\0', *pEnd);
    }
}

// The subtraction is unconditional, unlike in OsaStdStrUpr: 'A' is 65 and becomes 33. A caller has
// to check for a lower-case letter first. The result is not cut to a character either, so 0 gives
// -32 and 255 gives 223.
TEST_F(OsaUtilities, ToUprSubtracts32FromAnyCharacter)
{
    EXPECT_EQ('A', OsaStdToUpr('a'));
    EXPECT_EQ(33, OsaStdToUpr('A')); // '!'
    EXPECT_EQ(-32, OsaStdToUpr(0));
    EXPECT_EQ(223, OsaStdToUpr(255));
}

TEST_F(OsaUtilities, BeepPlaysTheSoundOfTheFrequencyBand)
{
    constexpr UINT SIMPLE_BEEP = 0xFFFFFFFFu;
    struct Case
    {
        uint32_t nFrequency;
        UINT nSound;
    };
    // The values stand on both sides of each limit, and a limit belongs to the band above it: 999
    // is still the first sound, 1000 already the second. The largest value shows that the
    // frequency is compared unsigned; as a signed -1 it would fall into the lowest band.
    const Case aCases[] = {
        {0, MB_ICONASTERISK},       {999, MB_ICONASTERISK},  {1000, MB_ICONEXCLAMATION},
        {2499, MB_ICONEXCLAMATION}, {2500, MB_ICONHAND},     {4999, MB_ICONHAND},
        {5000, MB_ICONQUESTION},    {9999, MB_ICONQUESTION}, {10000, SIMPLE_BEEP},
        {0xFFFFFFFFu, SIMPLE_BEEP},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nFrequency);
        // The records of the case before must go, because the whole list is compared with one
        // sound.
        WinceTest::ClearMessageRecords();
        OsaBeep(c.nFrequency);
        EXPECT_EQ(std::vector<UINT>{c.nSound}, WinceTest::MessageBeeps());
    }
}

TEST_F(OsaUtilities, LocalTimeBreaksDownSecondsSince1970WithoutZoneShift)
{
    // A local offset must not move the result: the count is converted as it is.
    WinceTest::SetLocalTimeOffsetSeconds(3 * 3600);
    struct Case
    {
        int32_t nSeconds;
        OsaStdTimeRecord expected; // second, minute, hour, day, month, year, weekday, day of year, 0
    };
    // Months, weekdays and days of the year count from 0, with Sunday as weekday 0, and years
    // count from 1900. So 2004-03-01 is month 2 of year 104 and day 31 + 29 = 60, while the same
    // date in 2003 is day 59. Negative counts go back before 1970: -1 is the last second of 1969,
    // not an error.
    const Case aCases[] = {
        {0, {0, 0, 0, 1, 0, 70, 4, 0, 0}},                  // Thursday 1970-01-01
        {-1, {59, 59, 23, 31, 11, 69, 3, 364, 0}},          // the second before
        {1078099200, {0, 0, 0, 1, 2, 104, 1, 60, 0}},       // 2004-03-01, a leap year
        {1046476800, {0, 0, 0, 1, 2, 103, 6, 59, 0}},       // 2003-03-01
        {951782400, {0, 0, 0, 29, 1, 100, 2, 59, 0}},       // 2000-02-29: divisible by 400
        {1104451199, {59, 59, 23, 30, 11, 104, 4, 364, 0}}, // 2004-12-30 23:59:59
        {1104537599, {59, 59, 23, 31, 11, 104, 5, 365, 0}}, // 2004-12-31 23:59:59
        {INT32_MAX, {7, 14, 3, 19, 0, 138, 2, 18, 0}},      // 2038-01-19 03:14:07
        {INT32_MIN, {52, 45, 20, 13, 11, 1, 5, 346, 0}},    // 1901-12-13 20:45:52
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nSeconds);
        const OsaStdTimeRecord* p = OsaStdLocalTime(&c.nSeconds);
        ASSERT_NE(nullptr, p);
        const OsaStdTimeRecord& e = c.expected;
        EXPECT_EQ(e.m_nSecond, p->m_nSecond);
        EXPECT_EQ(e.m_nMinute, p->m_nMinute);
        EXPECT_EQ(e.m_nHour, p->m_nHour);
        EXPECT_EQ(e.m_nDayOfMonth, p->m_nDayOfMonth);
        EXPECT_EQ(e.m_nMonth, p->m_nMonth);
        EXPECT_EQ(e.m_nYear, p->m_nYear);
        EXPECT_EQ(e.m_nDayOfWeek, p->m_nDayOfWeek);
        EXPECT_EQ(e.m_nDayOfYear, p->m_nDayOfYear);
        // The daylight flag is compared with 0 directly, as this test does not turn daylight time
        // on.
        EXPECT_EQ(0, p->m_nDaylight);
    }
}

// Both calls return the same pointer, so a caller who needs the first time after a second call has
// to copy the record.
TEST_F(OsaUtilities, LocalTimeIsOneRecordThatCarriesTheDaylightFlag)
{
    const int32_t nFirst = 0;
    // One day after the first count, so the day of the month goes from 1 to 2 and shows the
    // overwrite.
    const int32_t nSecond = 86400;
    OsaStdTimeRecord* p = OsaStdLocalTime(&nFirst);
    EXPECT_EQ(0, p->m_nDaylight);
    WinceTest::SetDaylightTime(true);
    EXPECT_EQ(p, OsaStdLocalTime(&nSecond));
    EXPECT_EQ(2, p->m_nDayOfMonth); // the first call's record was overwritten
    EXPECT_EQ(1, p->m_nDaylight);
}

// What a started thread saw, and the event it sets when it has run.
struct ThreadRun
{
    HANDLE hDone = nullptr;
    int nPriority = -1;
    void* pArgument = nullptr;
};
// PlainThread gets no argument, so it finds its record through this pointer. It must be set before
// the start and the record must live until the thread has set hDone.
ThreadRun* s_pRun = nullptr;

void PlainThread()
{
    s_pRun->nPriority = GetThreadPriority(GetCurrentThread());
    // The event comes last: once it is set, the test reads the record and then leaves its scope.
    SetEvent(s_pRun->hDone);
}

void ThreadWithArgument(void* pArgument)
{
    s_pRun->nPriority = GetThreadPriority(GetCurrentThread());
    s_pRun->pArgument = pArgument;
    SetEvent(s_pRun->hDone);
}

TEST_F(OsaUtilities, ThreadsRunAtPriority3AndLeaveNoHandleOpen)
{
    int nArgument = 0;
    struct Case
    {
        const char* pszName;
        std::function<int32_t()> start;
        void* pExpectedArgument;
    };
    const Case aCases[] = {
        {"plain", [] { return OsaThreadStart(PlainThread); }, nullptr},
        {"with argument", [&] { return OsaThreadStartEx(ThreadWithArgument, &nArgument); }, &nArgument},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ThreadRun run;
        // The event is created before the handles are counted, so the count covers it and the
        // comparison below sees just what the start leaves open.
        run.hDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        s_pRun = &run;
        const DWORD nHandles = WinceTest::OpenHandleCount();
        EXPECT_NE(0, c.start());
        // The thread's handle is closed by the start, whether or not the thread still runs.
        EXPECT_EQ(nHandles, WinceTest::OpenHandleCount()) << WinceTest::OpenHandleKinds();
        // Run is a local of the loop, so the test has to wait for the thread before the record
        // goes away.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(run.hDone, INFINITE));
        // On Windows CE THREAD_PRIORITY_NORMAL has the value 3, the priority named in the test.
        EXPECT_EQ(THREAD_PRIORITY_NORMAL, run.nPriority);
        EXPECT_EQ(c.pExpectedArgument, run.pArgument);
        CloseHandle(run.hDone);
        s_pRun = nullptr;
    }
}

TEST_F(OsaUtilities, ThreadStartFailsWithoutAThread)
{
    const DWORD nHandles = WinceTest::OpenHandleCount();
    // One setting makes both starts below fail, so it is not used up by the first call.
    WinceTest::FailCall(WinceTest::Call::CreateThread, ERROR_NOT_ENOUGH_MEMORY);
    // A failed start gives 0, where a successful one gives a value other than 0.
    EXPECT_EQ(0, OsaThreadStart(PlainThread));
    EXPECT_EQ(0, OsaThreadStartEx(ThreadWithArgument, nullptr));
    EXPECT_EQ(nHandles, WinceTest::OpenHandleCount());
}

TEST_F(OsaUtilities, SleepMovesTheClockByItsTime)
{
    // Virtual time must be on before the first reading, or the two readings would come from
    // different clocks.
    WinceTest::UseVirtualTime(true);
    const DWORD nStart = GetTickCount();
    OsaThreadSleep(500);
    // The difference is unsigned, so it stays right if the tick count wraps between the readings.
    const DWORD nElapsed = GetTickCount() - nStart;
    EXPECT_GE(nElapsed, 500u);
    EXPECT_LE(nElapsed, 501u); // virtual time: only the reads' steps on top
}

// What the second thread is given and what it reports. A second thread is needed because the owner
// of a critical section can enter it again, so the test's own thread could not see that it is
// held.
struct LockProbe
{
    CRITICAL_SECTION* pMutex;
    HANDLE hDone;
    BOOL bEntered;
};

void TryTheLock(void* pArgument)
{
    LockProbe* pProbe = static_cast<LockProbe*>(pArgument);
    // A try gives an answer at once. A blocking enter would wait for the test thread, which itself
    // waits for hDone, and neither would go on.
    pProbe->bEntered = TryEnterCriticalSection(pProbe->pMutex);
    // A successful try has to be undone by this same thread, or the lock would still be held when
    // the test destroys it.
    if (pProbe->bEntered)
        LeaveCriticalSection(pProbe->pMutex);
    SetEvent(pProbe->hDone);
}

TEST_F(OsaUtilities, MutexIsThePlatformLockOnTheCallersRecord)
{
    CRITICAL_SECTION mutex;
    OsaMutexInit(&mutex);
    // bEntered starts as TRUE, so the first check passes only if the thread has written FALSE. The
    // event resets itself after a wait and can serve both probes.
    LockProbe probe{&mutex, CreateEventW(nullptr, FALSE, FALSE, nullptr), TRUE};

    OsaMutexLock(&mutex);
    OsaMutexLock(&mutex); // recursive, as the platform's critical section is
    ASSERT_NE(0, OsaThreadStartEx(TryTheLock, &probe));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.hDone, INFINITE));
    EXPECT_FALSE(probe.bEntered) << "another thread entered a held lock";

    // Two locks need two unlocks; after just one the section would still belong to this thread.
    OsaMutexUnlock(&mutex);
    OsaMutexUnlock(&mutex);
    ASSERT_NE(0, OsaThreadStartEx(TryTheLock, &probe));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.hDone, INFINITE));
    // The first probe left FALSE here, so TRUE can only come from the second thread.
    EXPECT_TRUE(probe.bEntered) << "the lock stayed held after its unlocks";

    OsaMutexDestroy(&mutex);
    CloseHandle(probe.hDone);
}
} // namespace
