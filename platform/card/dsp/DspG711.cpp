#include "platform/card/dsp/DspG711.h"

namespace ZorCard
{

namespace DspG711
{

namespace
{

constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint32_t kSegmentShift = 4;
constexpr std::uint8_t kSegmentMask = 0x07;
constexpr std::uint8_t kStepMask = 0x0F;
constexpr std::uint32_t kSegments = 8;

// A-law: 13-bit magnitudes; every other bit of the octet is inverted on the line.
constexpr std::uint8_t kALawToggle = 0x55;
constexpr std::uint32_t kALawShift = 3;         // 16-bit sample to 13 bits
constexpr std::uint32_t kALawFirstSegment = 32; // magnitudes below share segment 0
constexpr std::int32_t kALawSegmentBase = 33;   // the middle of a step of segment 1

// mu-law: 14-bit magnitudes biased by 33 so that every segment doubles the one before; the
// whole octet is inverted on the line.
constexpr std::uint32_t kMuLawShift = 2; // 16-bit sample to 14 bits
constexpr std::int32_t kMuLawBias = 33;
constexpr std::int32_t kMuLawMaxMagnitude = 8158; // the largest that fits segment 7 with its bias
constexpr std::uint32_t kMuLawFirstSegment = 64;

} // namespace

std::uint8_t EncodeALaw(std::int16_t nLinear)
{
    // Negative samples are taken as their ones' complement, so that both signs have 4096 steps.
    const bool bPositive = nLinear >= 0;
    const std::uint32_t nMagnitude =
        static_cast<std::uint32_t>(bPositive ? nLinear : ~static_cast<std::int32_t>(nLinear)) >> kALawShift;
    std::uint32_t nSegment = 0;
    std::uint32_t nStep = nMagnitude >> 1;
    if (nMagnitude >= kALawFirstSegment)
    {
        nSegment = 1;
        while (nSegment < kSegments - 1 && nMagnitude >= (kALawFirstSegment << nSegment))
        {
            ++nSegment;
        }
        nStep = nMagnitude >> nSegment;
    }
    const std::uint8_t nCode = static_cast<std::uint8_t>((nSegment << kSegmentShift) | (nStep & kStepMask));
    return static_cast<std::uint8_t>((bPositive ? (nCode | kSignBit) : nCode) ^ kALawToggle);
}

std::int16_t DecodeALaw(std::uint8_t nOctet)
{
    const std::uint8_t nCode = nOctet ^ kALawToggle;
    const std::uint32_t nSegment = (nCode >> kSegmentShift) & kSegmentMask;
    const std::int32_t nStep = nCode & kStepMask;
    const std::int32_t nMagnitude =
        nSegment == 0 ? (nStep << 1) + 1 : ((nStep << 1) + kALawSegmentBase) << (nSegment - 1);
    const std::int32_t nLinear = nMagnitude << kALawShift;
    return static_cast<std::int16_t>((nCode & kSignBit) != 0 ? nLinear : -nLinear);
}

std::uint8_t EncodeMuLaw(std::int16_t nLinear)
{
    const bool bNegative = nLinear < 0;
    std::int32_t nMagnitude = (bNegative ? -static_cast<std::int32_t>(nLinear) : nLinear) >> kMuLawShift;
    if (nMagnitude > kMuLawMaxMagnitude)
    {
        nMagnitude = kMuLawMaxMagnitude;
    }
    const std::uint32_t nBiased = static_cast<std::uint32_t>(nMagnitude + kMuLawBias);
    std::uint32_t nSegment = 0;
    while (nSegment < kSegments - 1 && nBiased >= (kMuLawFirstSegment << nSegment))
    {
        ++nSegment;
    }
    const std::uint32_t nStep = (nBiased >> (nSegment + 1)) & kStepMask;
    const std::uint8_t nCode = static_cast<std::uint8_t>((nSegment << kSegmentShift) | nStep);
    return static_cast<std::uint8_t>(~(bNegative ? (nCode | kSignBit) : nCode));
}

std::int16_t DecodeMuLaw(std::uint8_t nOctet)
{
    const std::uint8_t nCode = static_cast<std::uint8_t>(~nOctet);
    const std::uint32_t nSegment = (nCode >> kSegmentShift) & kSegmentMask;
    const std::int32_t nStep = nCode & kStepMask;
    const std::int32_t nMagnitude = ((((nStep << 1) + kMuLawBias) << nSegment) - kMuLawBias);
    const std::int32_t nLinear = nMagnitude << kMuLawShift;
    return static_cast<std::int16_t>((nCode & kSignBit) != 0 ? -nLinear : nLinear);
}

} // namespace DspG711

} // namespace ZorCard
