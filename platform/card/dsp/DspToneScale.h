// The level scale of the tone functions: amplitude 4096 is the library's 0 dB, the full scale of
// the A-law codec (a 16-bit linear sample is the amplitude times 8). The diallers play each of
// their two tones at amplitude kToneAmplitude (the MF dialler's initial values are made by the
// driver for that level), 12 dB below 0 dB.
#pragma once

#include <cmath>
#include <cstdint>

namespace ZorCard
{

namespace DspToneScale
{

constexpr double kLinearPerUnit = 8.0;
constexpr double kZeroDbAmplitude = 4096.0;
constexpr double kToneAmplitude = 1024.0;
constexpr double kCoefficientOne = 32768.0; // a coefficient word is 32768 x cos(2 pi f / 8000)
constexpr std::uint32_t kSampleRate = 8000;
constexpr std::uint32_t kSamplesPerMs = kSampleRate / 1000;

inline std::int16_t ToLinear(double dSample)
{
    const double dLinear = std::lround(dSample * kLinearPerUnit);
    return static_cast<std::int16_t>(dLinear > INT16_MAX ? INT16_MAX
                                                         : (dLinear < INT16_MIN ? INT16_MIN : dLinear));
}

inline double FromLinear(std::int16_t nLinear)
{
    return nLinear / kLinearPerUnit;
}

} // namespace DspToneScale

} // namespace ZorCard
