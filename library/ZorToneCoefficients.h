// The coefficients that the library works out for the signal processors' tone functions, for
// 8000 samples per second: the sine-wave generator's oscillator words and the Goertzel
// coefficients of the dual-tone and single-tone detectors.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>
#include <ZorHwDllTone.h>

// One oscillator slot: coefficient 2cos(w) with 14 fraction bits, then (after a 0 word) the start
// value -A sin(w) with 12 fraction bits, A the level as an amplitude.
struct ZorToneOscillatorWords
{
    int16_t m_nCoefficient;
    int16_t m_nStart;
};

class ZorToneCoefficients
{
public:
    // The tests of one tone, in order: third value, level, frequency.
    static ZOR_RESULT TestSineTone(const ZorSineWaveTone& tone);
    // For a tone that passed its tests.
    static ZorToneOscillatorWords Oscillator(double dFrequencyHz, double dLevelDb);
    // cos(w) with 15 fraction bits; 0 Hz gives 32768, which the 16-bit field holds as 0x8000.
    static int16_t Goertzel(int32_t nFrequencyHz);
};
