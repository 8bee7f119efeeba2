/*
 * Keeps one microsecond count that grows by the kernel clock's forward steps and by the frames its
 * owner adds, both under one mutex.
 */
#include "platform/machine/core/KernelChipClock.h"

#include <wince_test.h>

namespace ZorMachine
{

namespace
{
constexpr std::uint64_t kMicrosecondsPerFrame = 125;
}

std::uint64_t KernelChipClock::NowMicroseconds() const
{
    const std::uint64_t nKernelUs = WinceTest::NowMicroseconds();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first reading only sets the baseline. Readings of 500, 200 and 260 then add 0, 0 and 60.
    if (m_bKernelSeen && nKernelUs > m_nLastKernelUs)
    {
        m_nNowUs += nKernelUs - m_nLastKernelUs;
    }
    m_bKernelSeen = true;
    m_nLastKernelUs = nKernelUs;
    return m_nNowUs;
}

void KernelChipClock::AddFrames(std::uint32_t nFrames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nNowUs += nFrames * kMicrosecondsPerFrame;
}

} // namespace ZorMachine
