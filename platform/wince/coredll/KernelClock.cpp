/*
 * Derives tick count, counter and system time from the host's clocks or, in virtual mode, from
 * m_nVirtualNs. Setting the tick count or system time stores an offset from the current time, so
 * the clock runs on from the new value. m_lock guards the state and is not recursive; NowLocked
 * expects it to be held already.
 */
#include "platform/wince/coredll/KernelClock.h"

#include <sched.h>
#include <time.h>
#include <errno.h>

namespace
{
constexpr LONGLONG kDefaultFrequency = 10000000; // 10 MHz
constexpr DWORD kDefaultReadStepNs = 1000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr ULONGLONG kUnixEpochSeconds = 11644473600ULL;
} // namespace

KernelClock& KernelClock::Instance()
{
    static KernelClock s_clock;
    return s_clock;
}

KernelClock::KernelClock()
{
    Reset();
}

void KernelClock::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bVirtual = false;
    m_nVirtualNs = 0;
    m_nReadStepNs = kDefaultReadStepNs;
    m_nWaitGraceMs = 0;
    m_nFrequency = kDefaultFrequency;
    m_nTickAdjust = 0;
    m_nLocalOffset100ns = 0;
    m_bDaylightTime = false;
    m_nSystemAdjust100ns = 0;
    m_nVirtualEpochFileTime = 0;
}

ULONGLONG KernelClock::HostMonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * kNsPerSecond + static_cast<ULONGLONG>(ts.tv_nsec);
}

ULONGLONG KernelClock::HostRealFileTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (static_cast<ULONGLONG>(ts.tv_sec) + kUnixEpochSeconds) * k100nsPerSecond +
           static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

// bIsRead marks a program's read, which gets the old value and then moves virtual time on;
// internal looks pass false and disturb nothing. At the default step of 1000 ns, a thousand reads
// add one millisecond.
ULONGLONG KernelClock::NowLocked(bool bIsRead)
{
    if (!m_bVirtual)
    {
        return HostMonotonicNs();
    }
    ULONGLONG nNow = m_nVirtualNs;
    if (bIsRead)
    {
        m_nVirtualNs += m_nReadStepNs; // so that polling loops see time pass
    }
    return nNow;
}

void KernelClock::UseVirtualTime(bool bVirtual)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Repeating the current mode must change nothing: entering virtual time again would reload
    // m_nVirtualNs from the host and lose what Advance had added.
    if (bVirtual == m_bVirtual)
    {
        return;
    }
    // Keep the tick count and the system time continuous across the switch.
    ULONGLONG nNow = HostMonotonicNs();
    ULONGLONG nFileTime = HostRealFileTime();
    // The tick count as the old mode shows it, so it is taken before m_bVirtual or m_nVirtualNs
    // changes.
    DWORD nTicks = static_cast<DWORD>((m_bVirtual ? m_nVirtualNs : nNow) / kNsPerMs) + m_nTickAdjust;
    if (bVirtual)
    {
        // Virtual time starts at the host's monotonic value. The epoch is chosen so that epoch
        // plus nNow / 100 gives nFileTime again, and the existing system adjustment stays valid.
        m_nVirtualNs = nNow;
        m_nVirtualEpochFileTime = nFileTime - nNow / 100;
    }
    else
    {
        ULONGLONG nVirtualFileTime = m_nVirtualEpochFileTime + m_nVirtualNs / 100;
        // The lead of virtual time goes into the adjustment: if it is 2 s ahead of the host,
        // 20,000,000 units are added and SystemFileTime does not jump back.
        m_nSystemAdjust100ns += static_cast<LONGLONG>(nVirtualFileTime - nFileTime);
    }
    m_bVirtual = bVirtual;
    // Comes after the mode change because NowLocked follows m_bVirtual.
    m_nTickAdjust = nTicks - static_cast<DWORD>(NowLocked(false) / kNsPerMs);
}

bool KernelClock::IsVirtual() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bVirtual;
}

void KernelClock::Advance(ULONGLONG nNanoseconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // In real time the call has no effect.
    if (m_bVirtual)
    {
        m_nVirtualNs += nNanoseconds;
    }
}

void KernelClock::SetReadStep(DWORD nNanoseconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nReadStepNs = nNanoseconds;
}

void KernelClock::SetWaitGrace(DWORD nMilliseconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nWaitGraceMs = nMilliseconds;
}

DWORD KernelClock::WaitGrace() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nWaitGraceMs;
}

void KernelClock::SetFrequency(LONGLONG nFrequency)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative frequency becomes 0, which Frequency and Counter report as no counter.
    m_nFrequency = nFrequency < 0 ? 0 : nFrequency;
}

void KernelClock::SetTickCount(DWORD nTicks)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Unsigned wrap does the work of a negative offset: setting 100 at 5000 ms stores 2^32 - 4900,
    // and 5000 plus that wraps to 100.
    m_nTickAdjust = nTicks - static_cast<DWORD>(NowLocked(false) / kNsPerMs);
}

void KernelClock::SetLocalOffset(LONG nSeconds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nLocalOffset100ns = static_cast<LONGLONG>(nSeconds) * static_cast<LONGLONG>(k100nsPerSecond);
}

void KernelClock::SetDaylightTime(bool bDaylight)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bDaylightTime = bDaylight;
}

void KernelClock::SetSystemTime(ULONGLONG nFileTime)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ULONGLONG nBase = m_bVirtual ? m_nVirtualEpochFileTime + m_nVirtualNs / 100 : HostRealFileTime();
    // A time before the base wraps in the subtraction and becomes a negative adjustment;
    // SystemFileTime wraps it back when adding.
    m_nSystemAdjust100ns = static_cast<LONGLONG>(nFileTime - nBase);
}

DWORD KernelClock::TickCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Truncation to 32 bits is the wrap of the tick count.
    return static_cast<DWORD>(NowLocked(true) / kNsPerMs) + m_nTickAdjust;
}

bool KernelClock::Frequency(LONGLONG* pnFrequency) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    *pnFrequency = m_nFrequency;
    return m_nFrequency != 0;
}

bool KernelClock::Counter(LONGLONG* pnCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns before NowLocked, so without a counter a read does not move virtual time.
    if (m_nFrequency == 0)
    {
        *pnCount = 0;
        return false;
    }
    ULONGLONG nNow = NowLocked(true);
    // At 10 MHz, 2,500,000,000 ns gives 2 * 10,000,000 for the whole seconds and 5,000,000 for the
    // rest, 25,000,000 in all.
    ULONGLONG nFrequency = static_cast<ULONGLONG>(m_nFrequency);
    // Split at whole seconds so that the product stays within 64 bits.
    ULONGLONG nCount = (nNow / kNsPerSecond) * nFrequency + (nNow % kNsPerSecond) * nFrequency / kNsPerSecond;
    *pnCount = static_cast<LONGLONG>(nCount);
    return true;
}

ULONGLONG KernelClock::SystemFileTime()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Reading the system time leaves virtual time where it is, unlike TickCount and Counter.
    ULONGLONG nBase = m_bVirtual ? m_nVirtualEpochFileTime + m_nVirtualNs / 100 : HostRealFileTime();
    return nBase + static_cast<ULONGLONG>(m_nSystemAdjust100ns);
}

LONGLONG KernelClock::LocalOffset100ns() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nLocalOffset100ns;
}

bool KernelClock::IsDaylightTime() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bDaylightTime;
}

void KernelClock::Sleep(DWORD nMilliseconds)
{
    bool bVirtual = false;
    {
        // Mode and advance go under one lock, so the mode cannot switch between them; the real
        // sleep below runs without it, so other threads can still read the clock.
        std::lock_guard<std::mutex> lock(m_lock);
        bVirtual = m_bVirtual;
        if (bVirtual)
        {
            m_nVirtualNs += nMilliseconds * kNsPerMs;
        }
    }
    if (bVirtual || nMilliseconds == 0)
    {
        sched_yield(); // let the threads that are waited for run
        return;
    }
    timespec ts{static_cast<time_t>(nMilliseconds / 1000),
                static_cast<long>((nMilliseconds % 1000) * kNsPerMs)};
    // An interrupted nanosleep writes the remaining time to ts, so the next round sleeps only for
    // the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

void KernelClock::AdvanceForTimeout(DWORD nMilliseconds)
{
    Advance(nMilliseconds * kNsPerMs);
}
