// A non-coherent demodulator of Bell 202 FSK (mark, a 1, at 1200 Hz; space, a 0, at 2200 Hz;
// 1200 bit/s) at 8000 samples a second: each sample is mixed down by both tones and the two
// products are summed over about one bit; the stronger sum gives the bit of the sample. The
// carrier is there while the stronger sum stays above the level of a tone of amplitude
// kMinimumAmplitude (30 dB below 0 dB in the library's scale).
#pragma once

#include <complex>
#include <cstdint>

namespace ZorCard
{

class DspFskDemodulator
{
public:
    static constexpr double kMarkHz = 1200;
    static constexpr double kSpaceHz = 2200;
    static constexpr double kSamplesPerBit = 8000.0 / 1200.0;
    static constexpr double kMinimumAmplitude = 128.0;
    static constexpr std::uint32_t kWindow = 7; // samples summed: about one bit

    void Restart();
    // Takes one sample (library scale).
    void Push(double dSample);

    bool IsMark() const { return m_bMark; }
    bool HasSignal() const { return m_bSignal; }

private:
    std::complex<double> m_aMark[kWindow] = {};
    std::complex<double> m_aSpace[kWindow] = {};
    std::complex<double> m_markSum;
    std::complex<double> m_spaceSum;
    std::uint32_t m_nSample = 0;
    bool m_bMark = true;
    bool m_bSignal = false;
};

} // namespace ZorCard
