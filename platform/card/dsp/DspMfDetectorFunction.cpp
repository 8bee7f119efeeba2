/*
 * Turns the powers of six tones into the word of an MF digit and reports its start and end to the
 * host. TakeInit gives the base detector the coefficients, Classify picks the pair of a block or
 * kNoTone, and the two event handlers send the resulting word on as notifications.
 */
#include "platform/card/dsp/DspMfDetectorFunction.h"

#include "platform/card/dsp/DspToneProtocol.h"

#include <algorithm>
#include <numeric>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kMinimumTimeWord = 0;
constexpr std::uint32_t kCoefficientWord = 3;
constexpr std::uint32_t kDataFormatWord = 13;
constexpr std::uint32_t kFirstShift = 8;
constexpr double kMaxTwist = 4.0; // 6 dB
constexpr std::uint32_t kWordMask = 0xFFFF;

} // namespace

DspMfDetectorFunction::DspMfDetectorFunction(std::uint16_t nHandle)
    : DspToneDetector(
          nHandle, {DspToneProtocol::kMfDetectorInitWords, kDataFormatWord, kMinimumTimeWord, kBlockSamples})
{
}

bool DspMfDetectorFunction::TakeInit(const std::vector<std::uint16_t>& words,
                                     std::vector<std::int16_t>* pCoefficients)
{
    for (std::uint32_t k = 0; k < kTones; ++k)
    {
        pCoefficients->push_back(static_cast<std::int16_t>(words[kCoefficientWord + k]));
    }
    return true;
}

std::int32_t DspMfDetectorFunction::Classify(const std::vector<double>& powers, double dBlockPower) const
{
    // The indices are sorted rather than the powers, because the result has to name the tones; the
    // third strongest is needed only for the clear-pair test.
    std::uint32_t anOrder[kTones];
    std::iota(std::begin(anOrder), std::end(anOrder), 0);
    std::sort(std::begin(anOrder), std::end(anOrder),
              [&powers](std::uint32_t a, std::uint32_t b) { return powers[a] > powers[b]; });
    if (!IsClearPair(powers[anOrder[0]], powers[anOrder[1]], powers[anOrder[2]], dBlockPower, kMaxTwist))
    {
        return kNoTone;
    }
    // Putting the lower index first gives one word per pair whichever tone is louder: tones 4 and
    // 1 give 0x0104 either way.
    const std::uint32_t nFirst = std::min(anOrder[0], anOrder[1]);
    const std::uint32_t nSecond = std::max(anOrder[0], anOrder[1]);
    return static_cast<std::int32_t>((nFirst << kFirstShift) | nSecond);
}

void DspMfDetectorFunction::OnToneFound(std::int32_t nTone, DspFirmwareContext& context)
{
    context.Notify(Handle(), DspToneProtocol::kNotifyMfDigit, 0, {static_cast<std::uint16_t>(nTone)}, false);
}

void DspMfDetectorFunction::OnToneGone(std::int32_t nTone, std::uint32_t nMs, DspFirmwareContext& context)
{
    // The time is cut to its low 16 bits, so 70000 ms would be reported as 4464. The status is
    // sent before the pause.
    context.Notify(Handle(), DspToneProtocol::kNotifyMfStatus, 0,
                   {static_cast<std::uint16_t>(nTone), static_cast<std::uint16_t>(nMs & kWordMask)}, false);
    context.Notify(Handle(), DspToneProtocol::kNotifyMfPause, 0, {}, false);
}

} // namespace ZorCard
