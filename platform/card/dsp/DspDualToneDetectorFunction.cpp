/*
 * Decides whether the two strongest of the programmed tones form a pair and packs their indices
 * into one word. The constructor gives the base detector the init size and the notification codes.
 */
#include "platform/card/dsp/DspDualToneDetectorFunction.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kFirstShift = 8;
constexpr double kMaxTwist = 4.0; // 6 dB

} // namespace

DspDualToneDetectorFunction::DspDualToneDetectorFunction(std::uint16_t nHandle)
    : DspProgrammableToneDetector(
          nHandle, {kDualToneInitWords, kNotifyDualToneDigit, kNotifyDualToneStatus, kNotifyDualTonePause})
{
}

std::int32_t DspDualToneDetectorFunction::Classify(const std::vector<double>& powers,
                                                   double dBlockPower) const
{
    if (Tones().size() < 2)
    {
        return kNoTone;
    }
    // Sorts a copy of the tone indices by falling power; the powers stay in place.
    std::vector<std::uint32_t> order = Tones();
    std::sort(order.begin(), order.end(),
              [&powers](std::uint32_t a, std::uint32_t b) { return powers[a] > powers[b]; });
    // With just two tones there is no third to compete.
    const double dOther = order.size() > 2 ? powers[order[2]] : 0.0;
    if (!IsClearPair(powers[order[0]], powers[order[1]], dOther, dBlockPower, kMaxTwist))
    {
        return kNoTone;
    }
    // Ordering by index makes the word independent of which tone is louder: 7 and 2 give 0x0207
    // either way.
    const std::uint32_t nFirst = std::min(order[0], order[1]);
    const std::uint32_t nSecond = std::max(order[0], order[1]);
    return static_cast<std::int32_t>((nFirst << kFirstShift) | nSecond);
}

} // namespace ZorCard
