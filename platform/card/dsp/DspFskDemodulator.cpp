#include "platform/card/dsp/DspFskDemodulator.h"

#include <cmath>

namespace ZorCard
{

namespace
{

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 8000;
constexpr std::uint32_t kPeriod = 40; // both tones repeat after 40 samples (5 ms)
constexpr std::uint32_t kCount = 280; // the sample count wraps where the period and the window both do

} // namespace

void DspFskDemodulator::Restart()
{
    *this = DspFskDemodulator();
}

void DspFskDemodulator::Push(double dSample)
{
    const std::uint32_t nPhase = m_nSample % kPeriod;
    const std::uint32_t nSlot = m_nSample % kWindow;
    const std::complex<double> mark = dSample * std::polar(1.0, -kTwoPi * kMarkHz * nPhase / kRate);
    const std::complex<double> space = dSample * std::polar(1.0, -kTwoPi * kSpaceHz * nPhase / kRate);
    m_markSum += mark - m_aMark[nSlot];
    m_spaceSum += space - m_aSpace[nSlot];
    m_aMark[nSlot] = mark;
    m_aSpace[nSlot] = space;
    m_nSample = (m_nSample + 1) % kCount;
    const double dMark = std::abs(m_markSum);
    const double dSpace = std::abs(m_spaceSum);
    m_bMark = dMark >= dSpace;
    // A tone of amplitude A sums to about A x kWindow / 2 on its own filter.
    m_bSignal = (m_bMark ? dMark : dSpace) >= kMinimumAmplitude * kWindow / 2;
}

} // namespace ZorCard
