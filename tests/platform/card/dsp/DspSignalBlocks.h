// The blocks the driver sends to the signal functions of the DSP program model (sine-wave and
// constant-value generators, single-tone, dual-tone and silence detectors, value sampler), as
// its init requests build them, and a line looped back on one slot.
#pragma once

#include "tests/platform/card/dsp/DspToneHarness.h"

#include <cstdint>
#include <vector>

namespace ZorCardTest
{

struct SineTone
{
    double dHz;
    double dAmplitude; // the library's scale, 4096 = 0 dB
    double dPhase;     // radians at the first sample
};

// The coefficient word 32768 x cos(2 pi f / 8000) the library computes from a frequency.
std::uint16_t CoefficientOf(double dHz);
// Sine-wave init: the tones' components (coefficient, first and second sample), the count
// (the number of tones unless given), the parameter and the data format.
std::vector<std::uint16_t> SineWaveInit(const std::vector<SineTone>& tones, std::int32_t nCount = -1,
                                        std::uint16_t nFormat = 0);
// Single-tone (13 words) or dual-tone (14 words) detector init with the attributes' values at
// creation, the coefficients of up to six tones (zeros after the last) and the minimum tone time
// as the parameter sent in word 0.
std::vector<std::uint16_t> SingleToneInit(const std::vector<double>& hz, std::uint16_t nMinimumMs,
                                          std::uint16_t nFormat = 0);
std::vector<std::uint16_t> DualToneInit(const std::vector<double>& hz, std::uint16_t nMinimumMs,
                                        std::uint16_t nFormat = 0);

// The test's own Bell 202 caller identification: the bits of a channel seizure of nSeizure
// alternating bits, nMarks marks, the octets (start bit, eight data bits lowest first, stop bit)
// and nTrailing marks; and those bits as continuous-phase FSK (mark 1200 Hz, space 2200 Hz,
// 1200 bit/s) of this amplitude, 16-bit linear samples.
std::vector<bool> CallerIdBits(const std::vector<std::uint8_t>& octets, std::uint32_t nSeizure = 300,
                               std::uint32_t nMarks = 180, std::uint32_t nTrailing = 10);
std::vector<std::int16_t> Bell202(const std::vector<bool>& bits, double dAmplitude);
// A message with its checksum added (all octets sum to 0 modulo 256).
std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> message);

// Runs frames with slot nSlot looped: each frame brings in what the frame before sent there
// (the line's idle octet when nothing was sent); the octets sent.
std::vector<std::int32_t> RunLooped(ToneHarness& harness, std::uint32_t nFrames, std::uint32_t nSlot);

} // namespace ZorCardTest
