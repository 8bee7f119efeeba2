// A delay of the boot code on the card's time: armed at a moment for so many microseconds,
// it falls due once when that time has passed.
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspDeadline
{
public:
    void Arm(std::uint64_t nNowUs, std::uint64_t nDelayUs)
    {
        m_nDueUs = nNowUs + nDelayUs;
        m_bArmed = true;
    }
    void Cancel() { m_bArmed = false; }
    bool Armed() const { return m_bArmed; }

    // True once, at the first look at or after the due time.
    bool Fire(std::uint64_t nNowUs)
    {
        if (!m_bArmed || nNowUs < m_nDueUs)
        {
            return false;
        }
        m_bArmed = false;
        return true;
    }

private:
    std::uint64_t m_nDueUs = 0;
    bool m_bArmed = false;
};

} // namespace ZorCard
