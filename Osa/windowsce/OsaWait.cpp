#include "Osa/OsaTime.h"

namespace
{

// Waits from this long on give up the processor.
constexpr unsigned long long kStallSpinLimitUs = 1000;
// Busy waits above this long sleep instead.
constexpr DWORD kBusyWaitSpinLimitUs = 10000;
constexpr unsigned long long kUsPerMs = 1000;
constexpr long long kUsPerSecond = 1000000;
// The longest single sleep; INFINITE (0xFFFFFFFF) would never return.
constexpr unsigned long long kMaxSleepMs = INFINITE - 1;

// Reads the counter; a failing read counts as 0 (and ends a spin).
bool ReadCounter(long long* pnCount)
{
    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count))
    {
        *pnCount = 0;
        return false;
    }
    *pnCount = count.QuadPart;
    return true;
}

void SleepMs(unsigned long long nMs)
{
    while (nMs > kMaxSleepMs)
    {
        Sleep(static_cast<DWORD>(kMaxSleepMs));
        nMs -= kMaxSleepMs;
    }
    Sleep(static_cast<DWORD>(nMs));
}

} // namespace

void OsaStallExecution(unsigned long long nMicroseconds)
{
    if (nMicroseconds < kStallSpinLimitUs)
    {
        OsaBusyWait(static_cast<DWORD>(nMicroseconds));
    }
    else
    {
        SleepMs(nMicroseconds / kUsPerMs);
    }
}

void OsaBusyWait(DWORD nMicroseconds)
{
    if (nMicroseconds > kBusyWaitSpinLimitUs)
    {
        SleepMs(nMicroseconds / kUsPerMs);
        return;
    }
    LARGE_INTEGER frequency;
    const long long nFrequency = QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
    long long nCount = 0;
    if (nFrequency <= 0 || !ReadCounter(&nCount))
    {
        return; // no counter: nothing to spin on
    }
    // Counts to wait, rounded up so the wait is never shorter than asked. The spin limit keeps
    // frequency x microseconds far inside 64 bits for any 32-bit frequency.
    const long long nCounts = (nFrequency * nMicroseconds + kUsPerSecond - 1) / kUsPerSecond;
    const long long nTarget = nCount + nCounts;
    while (nCount < nTarget && ReadCounter(&nCount))
    {
    }
}
