/*
 * Takes up to six tones from an init block and reports what a derived class finds among them,
 * using the notification codes given at construction. Classification is left to the derived class,
 * which learns from Tones() which of the six positions are in use.
 */
#include "platform/card/dsp/DspProgrammableToneDetector.h"

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kMinimumTimeWord = 0;
constexpr std::uint32_t kCoefficientWord = 3;
constexpr std::uint32_t kWordMask = 0xFFFF;

} // namespace

// The data format is taken to be the last word of the init block, whatever its length, hence
// nInitWords - 1.
DspProgrammableToneDetector::DspProgrammableToneDetector(std::uint16_t nHandle,
                                                         const DspProgrammableToneCodes& codes)
    : DspToneDetector(nHandle, {codes.nInitWords, codes.nInitWords - 1, kMinimumTimeWord, kBlockSamples}),
      m_codes(codes)
{
}

bool DspProgrammableToneDetector::TakeInit(const std::vector<std::uint16_t>& words,
                                           std::vector<std::int16_t>* pCoefficients)
{
    // Without this, a second init would add its tones to those of the first.
    m_anTones.clear();
    for (std::uint32_t k = 0; k < kDetectorTones; ++k)
    {
        if (words[kCoefficientWord + k] != 0)
        {
            m_anTones.push_back(k);
        }
        // A zero word is stored too, so that a coefficient's position stays equal to its tone
        // index: with only words 3 and 5 set, Tones() is {0, 2} but six coefficients are handed
        // over.
        pCoefficients->push_back(static_cast<std::int16_t>(words[kCoefficientWord + k]));
    }
    return true;
}

void DspProgrammableToneDetector::OnToneFound(std::int32_t nTone, DspFirmwareContext& context)
{
    context.Notify(Handle(), m_codes.nFound, 0, {static_cast<std::uint16_t>(nTone)}, false);
}

void DspProgrammableToneDetector::OnToneGone(std::int32_t nTone, std::uint32_t nMs,
                                             DspFirmwareContext& context)
{
    context.Notify(Handle(), m_codes.nStatus, 0,
                   {static_cast<std::uint16_t>(nTone), static_cast<std::uint16_t>(nMs & kWordMask)}, false);
    context.Notify(Handle(), m_codes.nPause, 0, {}, false);
}

} // namespace ZorCard
