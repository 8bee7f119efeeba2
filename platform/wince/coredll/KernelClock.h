// The kernel's clocks: tick count, performance counter and system time, all derived from one
// nanosecond time line. In real time the line is the host's monotonic clock; in virtual time it
// is a counter that only Sleep, timed-out waits, counter reads and tests move forward.
#pragma once

#include <windows.h>

#include <mutex>

class KernelClock
{
public:
    static KernelClock& Instance();

    void Reset();
    void UseVirtualTime(bool bVirtual);
    bool IsVirtual() const;
    void Advance(ULONGLONG nNanoseconds);
    void SetReadStep(DWORD nNanoseconds);
    void SetWaitGrace(DWORD nMilliseconds);
    DWORD WaitGrace() const;
    void SetFrequency(LONGLONG nFrequency);
    void SetTickCount(DWORD nTicks);
    void SetLocalOffset(LONG nSeconds);
    void SetDaylightTime(bool bDaylight);
    void SetSystemTime(ULONGLONG nFileTime);

    DWORD TickCount();
    // False (and 0) when there is no counter (frequency 0).
    bool Frequency(LONGLONG* pnFrequency) const;
    bool Counter(LONGLONG* pnCount);
    // UTC in 100-ns units since 1601-01-01.
    ULONGLONG SystemFileTime();
    LONGLONG LocalOffset100ns() const;
    // Whether the time-zone setting is in daylight time now (set by tests; off by default).
    bool IsDaylightTime() const;

    void Sleep(DWORD nMilliseconds);
    // A timed-out wait in virtual time: the clock moves on by the time-out.
    void AdvanceForTimeout(DWORD nMilliseconds);

private:
    KernelClock();
    ULONGLONG NowLocked(bool bIsRead);
    static ULONGLONG HostMonotonicNs();
    static ULONGLONG HostRealFileTime();

    mutable std::mutex m_lock;
    bool m_bVirtual;
    ULONGLONG m_nVirtualNs;
    DWORD m_nReadStepNs;
    DWORD m_nWaitGraceMs;
    LONGLONG m_nFrequency;
    DWORD m_nTickAdjust;
    LONGLONG m_nLocalOffset100ns;
    bool m_bDaylightTime;
    // System time = base of the mode + this adjustment.
    LONGLONG m_nSystemAdjust100ns;
    // Virtual mode: file time at virtual nanosecond 0.
    ULONGLONG m_nVirtualEpochFileTime;
};

constexpr ULONGLONG kNsPerMs = 1000000ULL;
constexpr ULONGLONG kNsPerSecond = 1000000000ULL;
constexpr ULONGLONG k100nsPerSecond = 10000000ULL;
