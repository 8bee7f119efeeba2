// A sine oscillator of the recursive kind the maker's programs run: from the coefficient word
// (32768 x cos(2 pi f / 8000)) and the initial value (-A x sin(2 pi f / 8000) for amplitude A)
// it gives A x sin(2 pi f n / 8000) for n = 0, 1, 2...
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspToneOscillator
{
public:
    void Start(std::int16_t nCoefficient, std::int16_t nInitialValue);
    double Next();

private:
    double m_dTwiceCosine = 0;
    double m_dLast = 0;   // the sample Next gives
    double m_dBefore = 0; // the sample before it
};

} // namespace ZorCard
