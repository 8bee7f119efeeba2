#include "platform/card/dsp/DspSingleToneDetectorFunction.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspSignalProtocol;

DspSingleToneDetectorFunction::DspSingleToneDetectorFunction(std::uint16_t nHandle)
    : DspProgrammableToneDetector(nHandle, {kSingleToneInitWords, kNotifySingleToneDigit,
                                            kNotifySingleToneStatus, kNotifySingleTonePause})
{
}

// A single tone is a clear pair of the tone with itself (no twist) whose halves each carry
// half of its power.
std::int32_t DspSingleToneDetectorFunction::Classify(const std::vector<double>& powers,
                                                     double dBlockPower) const
{
    if (Tones().empty())
    {
        return kNoTone;
    }
    std::vector<std::uint32_t> order = Tones();
    std::sort(order.begin(), order.end(),
              [&powers](std::uint32_t a, std::uint32_t b) { return powers[a] > powers[b]; });
    const double dPower = powers[order[0]];
    const double dOther = order.size() > 1 ? powers[order[1]] : 0.0;
    return IsClearPair(dPower, dPower, dOther, 2 * dBlockPower, 1.0) ? static_cast<std::int32_t>(order[0])
                                                                     : kNoTone;
}

} // namespace ZorCard
