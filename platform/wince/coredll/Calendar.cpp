/*
 * Converts between calendar dates and 64-bit counts of 100 ns units since 1601-01-01, and packs
 * such counts into FILETIME records and back. A date is checked field by field, turned into a day
 * number and joined with its time of day; the way back splits the count into days and milliseconds
 * and rebuilds the date from the day number. Both directions count years from March, which puts
 * the leap day at the end of the year, and must use the same day offset to agree. There is no
 * shared state, and failure is reported by the bool result alone.
 */
#include "platform/wince/coredll/Calendar.h"

namespace
{
constexpr ULONGLONG k100nsPerMs = 10000ULL;
constexpr ULONGLONG k100nsPerDay = 86400ULL * 1000ULL * k100nsPerMs;
constexpr WORD kFirstYear = 1601;
constexpr WORD kLastYear = 30827;
constexpr WORD kJanuary1601DayOfWeek = 1; // a Monday
// Days from 0000-03-01 to 1601-01-01: four 400-year eras, then March to December of 1600.
constexpr LONGLONG kDays0000To1601 = 4LL * 146097 + 306;

// A century year is a leap year only when divisible by 400: 1900 is not, 2000 is.
bool IsLeap(LONG nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

// nMonth must be 1 to 12, since it indexes the table directly.
WORD DaysInMonth(LONG nYear, WORD nMonth)
{
    static const WORD s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return nMonth == 2 && IsLeap(nYear) ? 29 : s_days[nMonth - 1];
}

// Days from 1601-01-01 to the given date (the civil-days method, March-based years).
LONGLONG DaysFrom1601(LONG nYear, LONG nMonth, LONG nDay)
{
    // January and February belong to the March-based year before, so 1601-01-01 is counted in year
    // 1600.
    nYear -= nMonth <= 2 ? 1 : 0;
    const LONG nEra = nYear / 400;
    const LONG nYearOfEra = nYear - nEra * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0 for March, 31 for
    // April and 306 for January.
    const LONG nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const LONG nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    const LONGLONG nDaysFrom0000 = static_cast<LONGLONG>(nEra) * 146097 + nDayOfEra;
    return nDaysFrom0000 - kDays0000To1601;
}
} // namespace

bool Calendar::ToFileTime(const SYSTEMTIME& st, ULONGLONG* pnFileTime)
{
    // The month is checked before DaysInMonth uses it as an index, so this order must stay.
    // wDayOfWeek is neither checked nor used.
    if (st.wYear < kFirstYear || st.wYear > kLastYear || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
    {
        return false;
    }
    // The year check keeps the day number from going negative before the cast. For 1601-01-02 and
    // 1 ms it is 1, and the result is 864000010000.
    ULONGLONG nDays = static_cast<ULONGLONG>(DaysFrom1601(st.wYear, st.wMonth, st.wDay));
    ULONGLONG nMs =
        ((static_cast<ULONGLONG>(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    *pnFileTime = nDays * k100nsPerDay + nMs * k100nsPerMs;
    return true;
}

bool Calendar::ToSystemTime(ULONGLONG nFileTime, SYSTEMTIME* pst)
{
    // Values that would be negative as a signed 64-bit number are refused, and *pst is left
    // unchanged.
    if (nFileTime >= 0x8000000000000000ULL)
    {
        return false;
    }
    const ULONGLONG nDays = nFileTime / k100nsPerDay;
    // The division drops what is below a millisecond, so converting back can give a value up to
    // 9999 units smaller.
    const ULONGLONG nMsOfDay = (nFileTime % k100nsPerDay) / k100nsPerMs;
    // Back from days since 1601 to the civil date.
    const LONGLONG z = static_cast<LONGLONG>(nDays) + kDays0000To1601;
    const LONGLONG nEra = z / 146097;
    const LONGLONG nDayOfEra = z - nEra * 146097;
    // The corrections take out the leap days before dividing by 365. The last one matters on the
    // final day of an era: 146096 gives 145999 / 365 = 399, where 400 would result without it.
    const LONGLONG nYearOfEra = (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
    const LONGLONG nDayOfYear = nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
    // This inverts the month formula of DaysFrom1601. Day number 59 reaches here as day 0 of its
    // March-based year, which gives month index 0 and so 1601-03-01.
    const LONGLONG nMonthIndex = (5 * nDayOfYear + 2) / 153;
    const LONGLONG nDay = nDayOfYear - (153 * nMonthIndex + 2) / 5 + 1;
    const LONGLONG nMonth = nMonthIndex + (nMonthIndex < 10 ? 3 : -9);
    const LONGLONG nYear = nYearOfEra + nEra * 400 + (nMonth <= 2 ? 1 : 0);
    pst->wYear = static_cast<WORD>(nYear);
    pst->wMonth = static_cast<WORD>(nMonth);
    pst->wDay = static_cast<WORD>(nDay);
    pst->wDayOfWeek = static_cast<WORD>((nDays + kJanuary1601DayOfWeek) % 7);
    pst->wHour = static_cast<WORD>(nMsOfDay / 3600000);
    pst->wMinute = static_cast<WORD>(nMsOfDay / 60000 % 60);
    pst->wSecond = static_cast<WORD>(nMsOfDay / 1000 % 60);
    pst->wMilliseconds = static_cast<WORD>(nMsOfDay % 1000);
    return true;
}

ULONGLONG Calendar::FromFileTime(const FILETIME& ft)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME Calendar::ToFileTimeRecord(ULONGLONG nFileTime)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(nFileTime & 0xFFFFFFFFULL);
    ft.dwHighDateTime = static_cast<DWORD>(nFileTime >> 32);
    return ft;
}
