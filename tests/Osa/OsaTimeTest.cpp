// Short waits and the event clock, in the kernel stand-in's virtual time.
#include <gtest/gtest.h>

#include <wince_test.h>

#include "Osa/OsaTime.h"
#include "tests/Osa/OsaTestTime.h"

namespace
{

constexpr long long kUnitsPerSecond = 10000000; // 100-ns units
constexpr LONGLONG kDefaultFrequency = 10000000;
constexpr LONGLONG kUartFrequency = 3686400;

class OsaTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::UseVirtualTime(true);
    }
    void TearDown() override { WinceTest::ResetAll(); }

    static LONGLONG Counter()
    {
        LARGE_INTEGER count;
        count.QuadPart = 0;
        QueryPerformanceCounter(&count);
        return count.QuadPart;
    }

    static long long Stamp()
    {
        long long nTime = 0;
        OsaQuerySystemTime(&nTime);
        return nTime;
    }
};

struct WaitCase
{
    const char* pszName;
    void (*wait)(unsigned long long nMicroseconds);
    unsigned long long nMicroseconds;
    DWORD nSleptMs; // 0: the wait spins
};

void Stall(unsigned long long nMicroseconds)
{
    OsaStallExecution(nMicroseconds);
}

void BusyWait(unsigned long long nMicroseconds)
{
    OsaBusyWait(static_cast<DWORD>(nMicroseconds));
}

const WaitCase kWaitCases[] = {
    {"stall 999 spins", Stall, 999, 0},
    {"stall 1000 sleeps 1 ms", Stall, 1000, 1},
    {"stall 1999 sleeps 1 ms", Stall, 1999, 1},
    {"stall 25000 sleeps 25 ms", Stall, 25000, 25},
    {"busy 1 spins", BusyWait, 1, 0},
    {"busy 10000 spins", BusyWait, 10000, 0},
    {"busy 10001 sleeps 10 ms", BusyWait, 10001, 10},
};

// Without a counter a spin has nothing to wait on and returns at once, while a sleep still
// moves the tick count by its milliseconds: that tells one from the other.
TEST_F(OsaTimeTest, WithoutCounterOnlySleepsMoveTheClock)
{
    WinceTest::SetPerformanceFrequency(0);
    WinceTest::SetReadStep(0); // only sleeps move the clock: no reads across a tick
    for (const WaitCase& c : kWaitCases)
    {
        SCOPED_TRACE(c.pszName);
        WinceTest::SetTickCount(1000);
        const DWORD nBefore = GetTickCount();
        c.wait(c.nMicroseconds);
        EXPECT_EQ(GetTickCount() - nBefore, c.nSleptMs);
    }
}

// With the counter, a spin lasts at least its time on the counter; a sleep lasts its whole
// milliseconds (1999 us sleeps 1 ms, less than the 1999 us a spin would take).
TEST_F(OsaTimeTest, WithCounterSpinsLastTheirTimeAndSleepsTheirMilliseconds)
{
    for (const WaitCase& c : kWaitCases)
    {
        SCOPED_TRACE(c.pszName);
        const LONGLONG nBefore = Counter();
        c.wait(c.nMicroseconds);
        const LONGLONG nElapsedUs = (Counter() - nBefore) / (kDefaultFrequency / 1000000);
        if (c.nSleptMs == 0)
        {
            EXPECT_GE(nElapsedUs, static_cast<LONGLONG>(c.nMicroseconds));
            EXPECT_LT(nElapsedUs, static_cast<LONGLONG>(c.nMicroseconds) + 20);
        }
        else
        {
            EXPECT_GE(nElapsedUs, c.nSleptMs * 1000LL);
            EXPECT_LT(nElapsedUs, c.nSleptMs * 1000LL + 20);
        }
    }
}

TEST_F(OsaTimeTest, BusyWaitOnASlowOddCounterWaitsAtLeastItsTime)
{
    WinceTest::SetPerformanceFrequency(kUartFrequency);
    const LONGLONG nBefore = Counter();
    OsaBusyWait(1000);
    // 1000 us are 3686.4 counts: the wait may not end before 3687.
    EXPECT_GE(Counter() - nBefore, 3687);
}

TEST_F(OsaTimeTest, FrequencyIsTheCountersLow32Bits)
{
    const LONGLONG frequencies[] = {kDefaultFrequency, kUartFrequency, 0, 0x100000005LL};
    for (LONGLONG nFrequency : frequencies)
    {
        WinceTest::SetPerformanceFrequency(nFrequency);
        EXPECT_EQ(OsaQueryClockFrequency(), static_cast<DWORD>(nFrequency & 0xFFFFFFFF));
    }
}

TEST_F(OsaTimeTest, LocalTimeModeCountsOneSecondAsTenMillionUnits)
{
    const LONGLONG frequencies[] = {kDefaultFrequency, kUartFrequency, 1000, 0};
    for (LONGLONG nFrequency : frequencies)
    {
        SCOPED_TRACE(nFrequency);
        WinceTest::SetPerformanceFrequency(nFrequency);
        OsaInitClock(OSA_CLOCK_MODE_LOCAL_TIME);
        const long long nFirst = Stamp();
        WinceTest::AdvanceTime(1000000);
        const long long nSecond = Stamp();
        // Reads move virtual time by a microsecond each; without a counter the tick count
        // gives millisecond steps.
        const long long nTolerance = (nFrequency == 0 ? 10000 : kUnitsPerSecond / nFrequency) + 100;
        EXPECT_NEAR(nSecond - nFirst, kUnitsPerSecond, nTolerance);
    }
}

TEST_F(OsaTimeTest, LocalTimeModeStartsAtThePresentLocalTime)
{
    const SYSTEMTIME utc = MakeSystemTime(2004, 3, 15, 12, 0, 0);
    WinceTest::SetSystemTime(utc);
    WinceTest::SetLocalTimeOffsetSeconds(3600);
    const long long nUtc = FileTimeUnits(utc);
    ASSERT_NE(nUtc, 0);
    OsaInitClock(OSA_CLOCK_MODE_LOCAL_TIME);
    EXPECT_NEAR(Stamp(), nUtc + 3600 * kUnitsPerSecond, kUnitsPerSecond / 100);
}

TEST_F(OsaTimeTest, CounterModeStampIsTheCounterAndSwitchingRebases)
{
    OsaInitClock(OSA_CLOCK_MODE_COUNTER);
    const LONGLONG nBefore = Counter();
    const long long nStamp = Stamp();
    const LONGLONG nAfter = Counter();
    EXPECT_GT(nStamp, nBefore);
    EXPECT_LT(nStamp, nAfter);

    const SYSTEMTIME utc = MakeSystemTime(2010, 1, 1, 0, 0, 0);
    WinceTest::SetSystemTime(utc);
    const long long nUtc = FileTimeUnits(utc);
    ASSERT_NE(nUtc, 0);
    OsaInitClock(OSA_CLOCK_MODE_LOCAL_TIME);
    EXPECT_NEAR(Stamp(), nUtc, kUnitsPerSecond / 100);
}

TEST_F(OsaTimeTest, ClockMsIsTheTickCountAndWraps)
{
    WinceTest::SetReadStep(0);
    WinceTest::SetTickCount(0xFFFFFFF0u);
    const DWORD nBefore = OsaQueryClockMs();
    EXPECT_GE(nBefore, 0xFFFFFFF0u);
    Sleep(32);
    const DWORD nAfter = OsaQueryClockMs();
    EXPECT_LT(nAfter, 32u);
    EXPECT_EQ(nAfter - nBefore, 32u);
}

} // namespace
