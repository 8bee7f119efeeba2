#include "Osa/OsaTime.h"

namespace
{

constexpr long long kUnitsPerSecond = 10000000; // 100-ns units
constexpr long long kUnitsPerMs = 10000;

// The event clock: set by OsaInitClock, read by every stamp.
struct ClockState
{
    DWORD m_nMode;
    long long m_nFrequency; // 0 when the platform has no counter
    long long m_nBaseCount; // counter value when the clock was set
    long long m_nBaseTime;  // local time then, 100-ns units since 1601
    DWORD m_nBaseTickMs;    // tick count then, for a platform without counter
};

// A plain lock keeps a stamp from reading a clock half re-based; it does not change the
// execution level.
class ClockLock
{
public:
    ClockLock() { InitializeCriticalSection(&m_section); }
    ~ClockLock() { DeleteCriticalSection(&m_section); }
    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

ClockState g_clock = {OSA_CLOCK_MODE_COUNTER, 0, 0, 0, 0};

ClockLock& GetClockLock()
{
    static ClockLock s_lock;
    return s_lock;
}

long long ReadFrequency()
{
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}

long long ReadCount()
{
    LARGE_INTEGER count;
    return QueryPerformanceCounter(&count) ? count.QuadPart : 0;
}

long long ReadLocalFileTime()
{
    SYSTEMTIME systemTime;
    FILETIME utcTime;
    FILETIME localTime;
    GetSystemTime(&systemTime);
    if (!SystemTimeToFileTime(&systemTime, &utcTime) || !FileTimeToLocalFileTime(&utcTime, &localTime))
    {
        return 0;
    }
    return static_cast<long long>((static_cast<unsigned long long>(localTime.dwHighDateTime) << 32) |
                                  localTime.dwLowDateTime);
}

// Counts elapsed on the counter, in 100-ns units: whole seconds and the remainder apart, so
// neither the product overflows nor a frequency below 10^7 loses the rate.
long long CountsToUnits(long long nCounts, long long nFrequency)
{
    const long long nSeconds = nCounts / nFrequency;
    const long long nRemainder = nCounts % nFrequency;
    return nSeconds * kUnitsPerSecond + nRemainder * kUnitsPerSecond / nFrequency;
}

} // namespace

void OsaInitClock(DWORD nMode)
{
    ClockLock& lock = GetClockLock();
    lock.Enter();
    g_clock.m_nMode = nMode;
    g_clock.m_nFrequency = ReadFrequency();
    g_clock.m_nBaseCount = ReadCount();
    g_clock.m_nBaseTickMs = GetTickCount();
    g_clock.m_nBaseTime = ReadLocalFileTime();
    lock.Leave();
}

DWORD OsaQueryClockFrequency()
{
    return static_cast<DWORD>(ReadFrequency());
}

void OsaQuerySystemTime(long long* pnTime)
{
    ClockLock& lock = GetClockLock();
    lock.Enter();
    const ClockState clock = g_clock;
    lock.Leave();

    const long long nCount = ReadCount();
    long long nTime = nCount;
    if (clock.m_nMode != OSA_CLOCK_MODE_COUNTER)
    {
        if (clock.m_nFrequency > 0)
        {
            nTime = clock.m_nBaseTime + CountsToUnits(nCount - clock.m_nBaseCount, clock.m_nFrequency);
        }
        else
        {
            const DWORD nElapsedMs = GetTickCount() - clock.m_nBaseTickMs;
            nTime = clock.m_nBaseTime + static_cast<long long>(nElapsedMs) * kUnitsPerMs;
        }
    }
    *pnTime = nTime;
}

DWORD OsaQueryClockMs()
{
    return GetTickCount();
}
