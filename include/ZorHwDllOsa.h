// The small operating-system functions that ZorHwDll exports for applications and uses itself:
// threads and sleep, a lock on a caller's critical section, text upper-casing, a beep by
// frequency band and a broken-down time. They keep no state, except the one time record.
#ifndef ZOR_HW_DLL_OSA_H
#define ZOR_HW_DLL_OSA_H

#include <stdint.h>

#include <ZorHwDll.h>

// The platform's critical section (windows.h); the caller owns its storage.
struct _CRITICAL_SECTION;

typedef void (*OsaThreadFunction)(void);
typedef void (*OsaThreadFunctionEx)(void* pArgument);

// The broken-down time of OsaStdLocalTime, fields in this order.
struct OsaStdTimeRecord
{
    int32_t m_nSecond;     // 0-59
    int32_t m_nMinute;     // 0-59
    int32_t m_nHour;       // 0-23
    int32_t m_nDayOfMonth; // 1-31
    int32_t m_nMonth;      // 0-11
    int32_t m_nYear;       // years since 1900
    int32_t m_nDayOfWeek;  // 0-6, Sunday 0
    int32_t m_nDayOfYear;  // 0-365, 1 January 0
    int32_t m_nDaylight;   // 1 while the time-zone setting is in daylight time
};

// Start a thread on the function at thread priority 3; nonzero when the priority was set. The
// thread's handle is closed at once: the caller gets none.
ZORHWDLL_API int32_t OsaThreadStart(OsaThreadFunction pfnThread);
ZORHWDLL_API int32_t OsaThreadStartEx(OsaThreadFunctionEx pfnThread, void* pArgument);
ZORHWDLL_API void OsaThreadSleep(uint32_t nMilliseconds);

ZORHWDLL_API void OsaMutexInit(struct _CRITICAL_SECTION* pMutex);
ZORHWDLL_API void OsaMutexLock(struct _CRITICAL_SECTION* pMutex);
ZORHWDLL_API void OsaMutexUnlock(struct _CRITICAL_SECTION* pMutex);
ZORHWDLL_API void OsaMutexDestroy(struct _CRITICAL_SECTION* pMutex);

// Upper-cases a-z in place, no other character; answers the address of the text's NUL.
ZORHWDLL_API char* OsaStdStrUpr(char* pszText);
// The character's value less 32, whatever the character.
ZORHWDLL_API int32_t OsaStdToUpr(int32_t nCharacter);

// A system sound by band: below 1000 Hz asterisk, below 2500 exclamation, below 5000 hand, below
// 10000 question, else the simple beep.
ZORHWDLL_API void OsaBeep(uint32_t nFrequency);

// The count is seconds since 1970-01-01 00:00:00, converted without a time-zone shift. The
// record is one per process, overwritten by every call.
ZORHWDLL_API struct OsaStdTimeRecord* OsaStdLocalTime(const int32_t* pnSeconds);

#endif
