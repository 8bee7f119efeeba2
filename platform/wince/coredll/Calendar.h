// Conversions between SYSTEMTIME and file time (100-ns units since 1601-01-01, proleptic
// Gregorian calendar).
#pragma once

#include <windows.h>

class Calendar
{
public:
    // False for a field out of range (month 1-12, day of that month, hour, minute, second,
    // milliseconds, year 1601-30827).
    static bool ToFileTime(const SYSTEMTIME& st, ULONGLONG* pnFileTime);
    // False for a time at or beyond 2^63.
    static bool ToSystemTime(ULONGLONG nFileTime, SYSTEMTIME* pst);
    static ULONGLONG FromFileTime(const FILETIME& ft);
    static FILETIME ToFileTimeRecord(ULONGLONG nFileTime);
};
