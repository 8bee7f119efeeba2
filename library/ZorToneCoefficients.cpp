// Compiled with SSE2 arithmetic (see CMakeLists.txt): every step is rounded to IEEE double, as on
// the device, and not kept in the x87 registers' longer format.
#include "library/ZorToneCoefficients.h"

#include <math.h>

#include "library/ZorLibClassRequest.h"
#include "library/ZorToneRc.h"

static_assert(sizeof(ZorSineWaveTone) == 24, "the caller's tone descriptor is three doubles");

namespace
{
// The angular step per sample and Hz: this decimal value exactly, a truncation of 2 pi / 8000.
constexpr double ANGLE_PER_HZ = 7.85398163375e-4;
constexpr double DB_TO_AMPLITUDE_EXPONENT = 0.05; // A = 10^(level / 20)
constexpr double OSCILLATOR_SCALE = 16384.0;      // 14 fraction bits
constexpr double START_SCALE = 4096.0;            // 12 fraction bits
constexpr double GOERTZEL_SCALE = 32768.0;        // 15 fraction bits

// Truncated toward zero, then the low 16 bits. The values lie within +-32768 for every tone that
// passed its tests and every 32-bit frequency.
int16_t StoredWord(double dValue)
{
    return ZorLibLow16(static_cast<uint32_t>(static_cast<int32_t>(dValue)));
}
} // namespace

ZOR_RESULT ZorToneCoefficients::TestSineTone(const ZorSineWaveTone& tone)
{
    // Written so that a NaN fails each test. A finite frequency keeps cos(w) and sin(w) numbers.
    if (!(tone.m_dThird == 0.0))
        return ZOR_RC_TONE_SINE_WAVE_THIRD_NOT_ZERO;
    if (!(tone.m_dLevelDb <= 0.0))
        return ZOR_RC_TONE_SINE_WAVE_BAD_LEVEL;
    if (!(tone.m_dFrequencyHz > 0.0) || !isfinite(tone.m_dFrequencyHz))
        return ZOR_RC_TONE_SINE_WAVE_BAD_FREQUENCY;
    return ZOR_S_OK;
}

ZorToneOscillatorWords ZorToneCoefficients::Oscillator(double dFrequencyHz, double dLevelDb)
{
    const double dAngle = dFrequencyHz * ANGLE_PER_HZ;
    const double dAmplitude = pow(10.0, dLevelDb * DB_TO_AMPLITUDE_EXPONENT);
    ZorToneOscillatorWords words;
    words.m_nCoefficient = StoredWord((cos(dAngle) * 2.0) * OSCILLATOR_SCALE);
    words.m_nStart = StoredWord((sin(dAngle) * (dAmplitude * START_SCALE)) * -1.0);
    return words;
}

int16_t ZorToneCoefficients::Goertzel(int32_t nFrequencyHz)
{
    return StoredWord(cos(static_cast<double>(nFrequencyHz) * ANGLE_PER_HZ) * GOERTZEL_SCALE);
}
