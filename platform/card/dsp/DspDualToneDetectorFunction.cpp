#include "platform/card/dsp/DspDualToneDetectorFunction.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kMinimumTimeWord = 0;
constexpr std::uint32_t kCoefficientWord = 3;
constexpr std::uint32_t kDataFormatWord = 13;
constexpr std::uint32_t kFirstShift = 8;
constexpr double kMaxTwist = 4.0; // 6 dB
constexpr std::uint32_t kWordMask = 0xFFFF;

} // namespace

DspDualToneDetectorFunction::DspDualToneDetectorFunction(std::uint16_t nHandle)
    : DspToneDetector(nHandle, {kDualToneInitWords, kDataFormatWord, kMinimumTimeWord, kBlockSamples})
{
}

bool DspDualToneDetectorFunction::TakeInit(const std::vector<std::uint16_t>& words,
                                           std::vector<std::int16_t>* pCoefficients)
{
    m_anUsed.clear();
    for (std::uint32_t k = 0; k < kDetectorTones; ++k)
    {
        if (words[kCoefficientWord + k] != 0)
        {
            m_anUsed.push_back(k);
        }
        pCoefficients->push_back(static_cast<std::int16_t>(words[kCoefficientWord + k]));
    }
    return true;
}

std::int32_t DspDualToneDetectorFunction::Classify(const std::vector<double>& powers,
                                                   double dBlockPower) const
{
    if (m_anUsed.size() < 2)
    {
        return kNoTone;
    }
    std::vector<std::uint32_t> order = m_anUsed;
    std::sort(order.begin(), order.end(),
              [&powers](std::uint32_t a, std::uint32_t b) { return powers[a] > powers[b]; });
    const double dOther = order.size() > 2 ? powers[order[2]] : 0.0;
    if (!IsClearPair(powers[order[0]], powers[order[1]], dOther, dBlockPower, kMaxTwist))
    {
        return kNoTone;
    }
    const std::uint32_t nFirst = std::min(order[0], order[1]);
    const std::uint32_t nSecond = std::max(order[0], order[1]);
    return static_cast<std::int32_t>((nFirst << kFirstShift) | nSecond);
}

void DspDualToneDetectorFunction::OnToneFound(std::int32_t nTone, DspFirmwareContext& context)
{
    context.Notify(Handle(), kNotifyDualToneDigit, 0, {static_cast<std::uint16_t>(nTone)}, false);
}

void DspDualToneDetectorFunction::OnToneGone(std::int32_t nTone, std::uint32_t nMs,
                                             DspFirmwareContext& context)
{
    context.Notify(Handle(), kNotifyDualToneStatus, 0,
                   {static_cast<std::uint16_t>(nTone), static_cast<std::uint16_t>(nMs & kWordMask)}, false);
    context.Notify(Handle(), kNotifyDualTonePause, 0, {}, false);
}

} // namespace ZorCard
