// Test helpers for fixed points in time.
#pragma once

#include <windows.h>

inline SYSTEMTIME MakeSystemTime(WORD nYear, WORD nMonth, WORD nDay, WORD nHour, WORD nMinute, WORD nSecond)
{
    SYSTEMTIME time = {};
    time.wYear = nYear;
    time.wMonth = nMonth;
    time.wDay = nDay;
    time.wHour = nHour;
    time.wMinute = nMinute;
    time.wSecond = nSecond;
    return time;
}

// The time as a count of 100-ns units since 1601 (0 if the kernel refuses it).
inline long long FileTimeUnits(const SYSTEMTIME& time)
{
    FILETIME fileTime = {};
    if (!SystemTimeToFileTime(&time, &fileTime))
    {
        return 0;
    }
    return static_cast<long long>((static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) |
                                  fileTime.dwLowDateTime);
}
