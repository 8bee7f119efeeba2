/*
 * Steps the recursion s(n+1) = 2 cos(w) s(n) - s(n-1), one multiplication a sample.
 */
#include "platform/card/dsp/DspToneOscillator.h"

#include "platform/card/dsp/DspToneScale.h"

namespace ZorCard
{

void DspToneOscillator::Start(std::int16_t nCoefficient, std::int16_t nInitialValue)
{
    m_dTwiceCosine = 2.0 * nCoefficient / DspToneScale::kCoefficientOne;
    m_dLast = 0;
    // The first sample is 0 and the second 0 - (-A sin w) = A sin w.
    m_dBefore = nInitialValue;
}

double DspToneOscillator::Next()
{
    const double dSample = m_dLast;
    const double dNext = m_dTwiceCosine * m_dLast - m_dBefore;
    m_dBefore = m_dLast;
    m_dLast = dNext;
    return dSample;
}

} // namespace ZorCard
