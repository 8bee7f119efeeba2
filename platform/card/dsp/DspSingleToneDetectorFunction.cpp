#include "platform/card/dsp/DspSingleToneDetectorFunction.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kMinimumTimeWord = 0;
constexpr std::uint32_t kCoefficientWord = 3;
constexpr std::uint32_t kDataFormatWord = 12;
constexpr std::uint32_t kWordMask = 0xFFFF;

} // namespace

DspSingleToneDetectorFunction::DspSingleToneDetectorFunction(std::uint16_t nHandle)
    : DspToneDetector(nHandle, {kSingleToneInitWords, kDataFormatWord, kMinimumTimeWord, kBlockSamples})
{
}

bool DspSingleToneDetectorFunction::TakeInit(const std::vector<std::uint16_t>& words,
                                             std::vector<std::int16_t>* pCoefficients)
{
    for (std::uint32_t k = 0; k < kDetectorTones; ++k)
    {
        m_abUsed[k] = words[kCoefficientWord + k] != 0;
        pCoefficients->push_back(static_cast<std::int16_t>(words[kCoefficientWord + k]));
    }
    return true;
}

// A single tone is a clear pair of the tone with itself (no twist) whose halves each carry
// half of its power.
std::int32_t DspSingleToneDetectorFunction::Classify(const std::vector<double>& powers,
                                                     double dBlockPower) const
{
    std::int32_t nStrongest = kNoTone;
    double dOther = 0;
    for (std::uint32_t k = 0; k < kDetectorTones; ++k)
    {
        if (!m_abUsed[k])
        {
            continue;
        }
        if (nStrongest == kNoTone || powers[k] > powers[static_cast<std::uint32_t>(nStrongest)])
        {
            if (nStrongest != kNoTone)
            {
                dOther = std::max(dOther, powers[static_cast<std::uint32_t>(nStrongest)]);
            }
            nStrongest = static_cast<std::int32_t>(k);
        }
        else
        {
            dOther = std::max(dOther, powers[k]);
        }
    }
    if (nStrongest == kNoTone)
    {
        return kNoTone;
    }
    const double dPower = powers[static_cast<std::uint32_t>(nStrongest)];
    return IsClearPair(dPower, dPower, dOther, 2 * dBlockPower, 1.0) ? nStrongest : kNoTone;
}

void DspSingleToneDetectorFunction::OnToneFound(std::int32_t nTone, DspFirmwareContext& context)
{
    context.Notify(Handle(), kNotifySingleToneDigit, 0, {static_cast<std::uint16_t>(nTone)}, false);
}

void DspSingleToneDetectorFunction::OnToneGone(std::int32_t nTone, std::uint32_t nMs,
                                               DspFirmwareContext& context)
{
    context.Notify(Handle(), kNotifySingleToneStatus, 0,
                   {static_cast<std::uint16_t>(nTone), static_cast<std::uint16_t>(nMs & kWordMask)}, false);
    context.Notify(Handle(), kNotifySingleTonePause, 0, {}, false);
}

} // namespace ZorCard
