/*
 * Runs one two-state recursive filter per tone over a block of samples and turns the final states
 * into powers. Configure sets the tones and block length, and Push then takes samples one by one;
 * the results change only when a block completes.
 */
#include "platform/card/dsp/DspGoertzelBank.h"

#include "platform/card/dsp/DspToneScale.h"

namespace ZorCard
{

void DspGoertzelBank::Configure(const std::vector<std::int16_t>& coefficients, std::uint32_t nBlockSamples)
{
    m_twiceCosine.clear();
    for (const std::int16_t nCoefficient : coefficients)
    {
        m_twiceCosine.push_back(2.0 * nCoefficient / DspToneScale::kCoefficientOne);
    }
    m_nBlockSamples = nBlockSamples;
    m_powers.assign(coefficients.size(), 0);
    Restart();
}

void DspGoertzelBank::Restart()
{
    m_last.assign(m_twiceCosine.size(), 0);
    m_before.assign(m_twiceCosine.size(), 0);
    m_nSamples = 0;
    m_dEnergy = 0;
}

bool DspGoertzelBank::Push(double dSample)
{
    for (std::size_t k = 0; k < m_twiceCosine.size(); ++k)
    {
        const double dNext = dSample + m_twiceCosine[k] * m_last[k] - m_before[k];
        m_before[k] = m_last[k];
        m_last[k] = dNext;
    }
    m_dEnergy += dSample * dSample;
    if (++m_nSamples < m_nBlockSamples)
    {
        return false;
    }
    // |X|^2 of each filter, scaled by 2 / N^2 to the mean square of the tone it found.
    const double dN = m_nBlockSamples;
    for (std::size_t k = 0; k < m_twiceCosine.size(); ++k)
    {
        // The squared magnitude follows from the last two states alone, so no complex arithmetic
        // is needed.
        const double dSquare =
            m_last[k] * m_last[k] + m_before[k] * m_before[k] - m_twiceCosine[k] * m_last[k] * m_before[k];
        m_powers[k] = 2.0 * dSquare / (dN * dN);
    }
    m_dBlockPower = m_dEnergy / dN;
    // Clears the filter states and the energy sum but not the results, which stay readable until
    // the next block ends.
    Restart();
    return true;
}

} // namespace ZorCard
