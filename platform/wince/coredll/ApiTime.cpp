// Sleep, tick count, performance counter and the system and local time.
#include <windows.h>

#include "platform/wince/coredll/Calendar.h"
#include "platform/wince/coredll/KernelClock.h"

void Sleep(DWORD dwMilliseconds)
{
    KernelClock::Instance().Sleep(dwMilliseconds);
}

DWORD GetTickCount(void)
{
    return KernelClock::Instance().TickCount();
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (lpFrequency == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Starting from 0 gives the caller a defined value even when the clock has no frequency to
    // report.
    LONGLONG nFrequency = 0;
    BOOL bHave = KernelClock::Instance().Frequency(&nFrequency) ? TRUE : FALSE;
    lpFrequency->QuadPart = nFrequency;
    if (!bHave)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return bHave;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (lpPerformanceCount == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG nCount = 0;
    BOOL bHave = KernelClock::Instance().Counter(&nCount) ? TRUE : FALSE;
    lpPerformanceCount->QuadPart = nCount;
    if (!bHave)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return bHave;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime != nullptr)
    {
        Calendar::ToSystemTime(KernelClock::Instance().SystemFileTime(), lpSystemTime);
    }
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime != nullptr)
    {
        KernelClock& clock = KernelClock::Instance();
        // The offset is signed. Cast to unsigned it wraps, and the addition wraps back: five hours
        // behind UTC adds -180000000000 and gives a time five hours earlier.
        Calendar::ToSystemTime(clock.SystemFileTime() + static_cast<ULONGLONG>(clock.LocalOffset100ns()),
                               lpSystemTime);
    }
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    ULONGLONG nFileTime = 0;
    // The null tests come first because the call after them dereferences lpSystemTime. *lpFileTime
    // is written only once the date has passed the range checks.
    if (lpSystemTime == nullptr || lpFileTime == nullptr || !Calendar::ToFileTime(*lpSystemTime, &nFileTime))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpFileTime = Calendar::ToFileTimeRecord(nFileTime);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    // Calendar::ToSystemTime refuses values with the top bit set, and the output then keeps its
    // old content.
    if (lpFileTime == nullptr || lpSystemTime == nullptr ||
        !Calendar::ToSystemTime(Calendar::FromFileTime(*lpFileTime), lpSystemTime))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace
{
// Serves both directions of the local time conversion; nShift is in 100 ns units and may be
// negative. The input is read in full before the output is written, so both pointers may name the
// same record.
BOOL ShiftFileTime(const FILETIME* pIn, LPFILETIME pOut, LONGLONG nShift)
{
    if (pIn == nullptr || pOut == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pOut = Calendar::ToFileTimeRecord(Calendar::FromFileTime(*pIn) + static_cast<ULONGLONG>(nShift));
    return TRUE;
}
} // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    // The offset is asked for without a date, so a timestamp from another season is shifted by the
    // same amount as one from today.
    return ShiftFileTime(lpFileTime, lpLocalFileTime, KernelClock::Instance().LocalOffset100ns());
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    // Negating the offset undoes FileTimeToLocalFileTime, provided the clock's offset is the same
    // at both calls.
    return ShiftFileTime(lpLocalFileTime, lpFileTime, -KernelClock::Instance().LocalOffset100ns());
}

// The zone's rules are not modelled: only the local offset and whether daylight time is on.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation)
{
    if (lpTimeZoneInformation == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    KernelClock& clock = KernelClock::Instance();
    // Clearing leaves the zone names empty and the change dates and the extra standard and
    // daylight biases at zero, so Bias alone carries the offset. Two hours ahead of UTC gives a
    // Bias of -120.
    memset(lpTimeZoneInformation, 0, sizeof(*lpTimeZoneInformation));
    // The bias is UTC - local time, in minutes.
    lpTimeZoneInformation->Bias =
        static_cast<LONG>(-clock.LocalOffset100ns() / static_cast<LONGLONG>(k100nsPerSecond * 60));
    return clock.IsDaylightTime() ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
