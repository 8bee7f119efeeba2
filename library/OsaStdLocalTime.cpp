// The broken-down time of a count of seconds since 1970, through the platform's calendar.
#include <windows.h>

#include <ZorHwDllOsa.h>

namespace
{
// 100-ns units from 1601-01-01, the platform's calendar origin, to 1970-01-01.
constexpr int64_t OSA_FILE_TIME_1970 = 116444736000000000LL;
constexpr int64_t OSA_FILE_TIME_PER_SECOND = 10000000LL;
constexpr int32_t OSA_YEAR_BASE = 1900;

// Days before each month in a common year.
const int32_t s_anDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeapYear(int32_t nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int32_t DayOfYear(int32_t nYear, int32_t nMonth, int32_t nDay)
{
    const int32_t nLeapDay = (nMonth > 2 && IsLeapYear(nYear)) ? 1 : 0;
    return s_anDaysBeforeMonth[nMonth - 1] + nLeapDay + nDay - 1;
}

OsaStdTimeRecord s_time;
} // namespace

// One record per process, not locked: the same for every caller, like the C runtime's.
OsaStdTimeRecord* OsaStdLocalTime(const int32_t* pnSeconds)
{
    const int64_t nFileTime =
        OSA_FILE_TIME_1970 + static_cast<int64_t>(*pnSeconds) * OSA_FILE_TIME_PER_SECOND;
    FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(nFileTime) & 0xFFFFFFFFu);
    fileTime.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(nFileTime) >> 32);
    // Every 32-bit count lies between 1901 and 2038, which the calendar converts.
    SYSTEMTIME st = {};
    FileTimeToSystemTime(&fileTime, &st);
    s_time.m_nSecond = st.wSecond;
    s_time.m_nMinute = st.wMinute;
    s_time.m_nHour = st.wHour;
    s_time.m_nDayOfMonth = st.wDay;
    s_time.m_nMonth = st.wMonth - 1;
    s_time.m_nYear = st.wYear - OSA_YEAR_BASE;
    s_time.m_nDayOfWeek = st.wDayOfWeek;
    s_time.m_nDayOfYear = DayOfYear(st.wYear, st.wMonth, st.wDay);
    TIME_ZONE_INFORMATION zone;
    s_time.m_nDaylight = GetTimeZoneInformation(&zone) == TIME_ZONE_ID_DAYLIGHT ? 1 : 0;
    return &s_time;
}
