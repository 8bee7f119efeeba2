// A delay counted in model steps (host accesses or explicit advance steps).
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspCountdown
{
public:
    void Arm(std::uint32_t nSteps)
    {
        m_nLeft = nSteps;
        m_bArmed = true;
    }
    void Cancel() { m_bArmed = false; }

    // One step; true once, on the step that ends the delay (an armed delay of 0
    // ends on the next step).
    bool Step()
    {
        if (!m_bArmed)
        {
            return false;
        }
        if (m_nLeft > 0)
        {
            --m_nLeft;
        }
        if (m_nLeft == 0)
        {
            m_bArmed = false;
            return true;
        }
        return false;
    }

private:
    std::uint32_t m_nLeft = 0;
    bool m_bArmed = false;
};

} // namespace ZorCard
