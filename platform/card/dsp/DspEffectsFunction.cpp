/*
 * Generates one octet per frame from the effect chosen in the init block: tone bursts, noise,
 * filtered noise, silence or a bit pattern. Init checks and stores the block, then OnToneReset
 * derives the running state of all effects from it, so a later reset can restart without a new
 * block. OnToneFrame draws the octet through NextOctet and copies it to the output slots.
 */
#include "platform/card/dsp/DspEffectsFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

#include <cmath>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kToneCoefficientWord = 0;
constexpr std::uint32_t kToneAmplitudeWord = 1;
constexpr std::uint32_t kBurstTimeWord = 2;
constexpr std::uint32_t kNoiseSeedWord = 3;
constexpr std::uint32_t kPoleWord = 4;
constexpr std::uint32_t kPatternSeedWord = 5;
constexpr std::uint32_t kEffectWord = 6;
constexpr std::uint32_t kDataFormatWord = 8;
constexpr std::uint16_t kHighestEffect = 4;
constexpr std::uint32_t kOwnNoiseSeed = 0x2545F491;
constexpr std::uint16_t kPatternMask = 0x7FFF;
constexpr std::uint32_t kBitsPerOctet = 8;
// The register's bits 15 and 14 back (bit 0 is the newest).
constexpr std::uint32_t kFifteenBack = 14;
constexpr std::uint32_t kFourteenBack = 13;
// The noise generator: a 32-bit linear congruential step; its top 16 bits are the sample.
constexpr std::uint32_t kNoiseMultiplier = 1664525;
constexpr std::uint32_t kNoiseIncrement = 1013904223;
constexpr std::uint32_t kNoiseShift = 16;
constexpr double kNoiseHalfRange = 32768.0;

} // namespace

bool DspEffectsFunction::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                       std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    *pReply = {Init(command.Words())};
    return true;
}

std::uint16_t DspEffectsFunction::Init(const std::vector<std::uint16_t>& words)
{
    // The checks come before anything is stored, so a refused block leaves the running effect
    // undisturbed.
    if (words.size() != DspSignalProtocol::kEffectsInitWords || !IsDataFormat(words[kDataFormatWord]) ||
        words[kEffectWord] > kHighestEffect)
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    // The block and the flag must be set before the reset, which reads the block and does nothing
    // while the flag is false.
    m_anBlock = words;
    m_bInitialised = true;
    OnToneReset();
    return DspFirmwareProtocol::kResultOk;
}

void DspEffectsFunction::OnToneReset()
{
    // Before the first init the stored block is empty and must not be indexed.
    if (!m_bInitialised)
    {
        return;
    }
    const std::int16_t nCoefficient = static_cast<std::int16_t>(m_anBlock[kToneCoefficientWord]);
    const double dCosine = nCoefficient / DspToneScale::kCoefficientOne;
    const double dAmplitude = static_cast<std::int16_t>(m_anBlock[kToneAmplitudeWord]);
    // The block carries only the cosine, so the sine is found as the root of 1 minus its square. A
    // coefficient of 0 with amplitude 1000 gives a start value of -1000.
    m_tone.Start(nCoefficient,
                 static_cast<std::int16_t>(std::lround(-dAmplitude * std::sqrt(1.0 - dCosine * dCosine))));
    // At 8000 samples a second, 100 ms becomes 800 samples.
    m_nBurstSamples = m_anBlock[kBurstTimeWord] * DspToneScale::kSamplesPerMs;
    m_nSample = 0;
    m_nNoise = m_anBlock[kNoiseSeedWord] != 0 ? m_anBlock[kNoiseSeedWord] : kOwnNoiseSeed;
    m_dPole = static_cast<std::int16_t>(m_anBlock[kPoleWord]) / DspToneScale::kCoefficientOne;
    m_dLowPass = 0;
    m_nPattern = m_anBlock[kPatternSeedWord] & kPatternMask;
    // A register of zeros would feed back zeros for ever. Seeds 0 and 0x8000 both have their low
    // 15 bits clear and so start from all ones.
    m_nPattern = m_nPattern != 0 ? m_nPattern : kPatternMask;
}

void DspEffectsFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    if (!m_bInitialised)
    {
        return;
    }
    // Drawn once, outside the loop, so the slots carry the same octet and the generator's pace
    // does not depend on how many there are.
    const std::uint8_t nOctet = NextOctet(frame.IsALaw());
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, nOctet);
    }
}

std::uint8_t DspEffectsFunction::NextOctet(bool bALaw)
{
    double dSample = 0;
    switch (m_anBlock[kEffectWord])
    {
    case kTone:
        dSample = NextToneSample();
        break;
    case kNoise:
        dSample = NextNoise();
        break;
    // With a pole of 0.5 the new noise is weighted by the root of 0.75, about 0.866; the power
    // shares 0.25 and 0.75 again add up to 1.
    case kLowPassNoise:
        // Scaled so that the low-pass keeps the white noise's power.
        m_dLowPass = m_dPole * m_dLowPass + std::sqrt(1.0 - m_dPole * m_dPole) * NextNoise();
        dSample = m_dLowPass;
        break;
    case kPattern:
        // Returned directly, because encoding it as a sample would change the bits.
        return NextPatternOctet();
    // Silence lands here and encodes the sample 0.
    default:
        break;
    }
    return DspG711::Encode(bALaw, DspToneScale::ToLinear(dSample));
}

// The oscillator runs on through the pauses, so each burst takes the tone up where it is.
double DspEffectsFunction::NextToneSample()
{
    const double dSample = m_tone.Next();
    // The zero test also guards the division. With 800 samples a burst, samples 0-799 sound,
    // 800-1599 are silent and 1600 starts the next burst.
    const bool bOn = m_nBurstSamples == 0 || (m_nSample / m_nBurstSamples) % 2 == 0;
    ++m_nSample;
    return bOn ? dSample : 0.0;
}

double DspEffectsFunction::NextNoise()
{
    // The step relies on unsigned 32-bit wrap-around as its modulus.
    m_nNoise = m_nNoise * kNoiseMultiplier + kNoiseIncrement;
    // Maps the top 16 bits to the range from -1 to just under 1: 0 gives -1, 32768 gives 0.
    const double dUniform =
        (static_cast<double>(m_nNoise >> kNoiseShift) - kNoiseHalfRange) / kNoiseHalfRange;
    return dUniform * kNoiseAmplitude;
}

std::uint8_t DspEffectsFunction::NextPatternOctet()
{
    std::uint8_t nOctet = 0;
    for (std::uint32_t i = 0; i < kBitsPerOctet; ++i)
    {
        // The new bit is both sent and shifted into the register. From all ones the first 14 bits
        // are 0 and the next is 1, so the first two octets are 0x00 and 0x02.
        const std::uint16_t nBit = ((m_nPattern >> kFifteenBack) ^ (m_nPattern >> kFourteenBack)) & 1;
        m_nPattern = static_cast<std::uint16_t>(((m_nPattern << 1) | nBit) & kPatternMask);
        nOctet = static_cast<std::uint8_t>((nOctet << 1) | nBit);
    }
    return nOctet;
}

} // namespace ZorCard
