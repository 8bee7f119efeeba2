// Short waits, the event clock that stamps event records, and the millisecond tick count.
#pragma once

#include "Osa/OsaTypes.h"

// Event clock modes.
constexpr DWORD OSA_CLOCK_MODE_COUNTER = 0;    // stamps are raw counter values
constexpr DWORD OSA_CLOCK_MODE_LOCAL_TIME = 1; // stamps are local time in 100-ns units since 1601

// Waits at least nMicroseconds: spins below 1000 us, sleeps from 1000 us on.
void OsaStallExecution(unsigned long long nMicroseconds);

// Spins on the high-resolution counter for nMicroseconds; above 10000 us it sleeps instead.
void OsaBusyWait(DWORD nMicroseconds);

// Sets the clock mode and re-bases the event clock on the present local time and counter.
void OsaInitClock(DWORD nMode);

// Counts per second of the high-resolution counter (its low 32 bits), 0 when there is none.
DWORD OsaQueryClockFrequency();

// The present event time in the clock's mode.
void OsaQuerySystemTime(long long* pnTime);

// The platform's millisecond tick count since start (wraps after about 49.7 days).
DWORD OsaQueryClockMs();
