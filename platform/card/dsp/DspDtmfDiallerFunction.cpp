/*
 * Turns a digit code into the oscillator words for its row and column tones. The constructor gives
 * the base dialler the command code, notification and init layout, and PairOf supplies the tones
 * for each digit.
 */
#include "platform/card/dsp/DspDtmfDiallerFunction.h"

#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

#include <cmath>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kDataFormatWord = 3;
constexpr std::uint32_t kRowShift = 8;
constexpr std::uint16_t kColumnMask = 0x00FF;
constexpr double kTwoPi = 6.283185307179586;

// The oscillator words for a tone of the dialler's own table, at the tone amplitude.
void ToneWords(double dHz, std::int16_t* pCoefficient, std::int16_t* pInitialValue)
{
    // The angle the tone advances in one sample. Its cosine is the coefficient; minus its sine,
    // scaled by the amplitude, is the start value.
    const double dAngle = kTwoPi * dHz / DspToneScale::kSampleRate;
    *pCoefficient = static_cast<std::int16_t>(std::lround(DspToneScale::kCoefficientOne * std::cos(dAngle)));
    *pInitialValue = static_cast<std::int16_t>(-DspToneScale::kToneAmplitude * std::sin(dAngle));
}

} // namespace

DspDtmfDiallerFunction::DspDtmfDiallerFunction(std::uint16_t nHandle)
    : DspToneDialler(nHandle, {DspToneProtocol::kDtmfDial, DspToneProtocol::kNotifyDtmfPlayed,
                               DspToneProtocol::kDtmfDiallerInitWords, kDataFormatWord})
{
}

bool DspDtmfDiallerFunction::PairOf(std::uint16_t nWord, DspTonePair* pPair) const
{
    // Codes from 16 up would read past the table; they leave the pair unchanged.
    if (nWord >= kDigitCodes)
    {
        return false;
    }
    // Code 0 holds 0x0301: row 3 and column 1, so 941 Hz with 1336 Hz.
    const std::uint16_t nTones = kDigitTones[nWord];
    ToneWords(kRowHz[nTones >> kRowShift], &pPair->anCoefficient[0], &pPair->anInitialValue[0]);
    ToneWords(kColumnHz[nTones & kColumnMask], &pPair->anCoefficient[1], &pPair->anInitialValue[1]);
    return true;
}

} // namespace ZorCard
