/*
 * Stores the coefficients and initial values of six tones from the init block and looks up two of
 * them for each dial word. The tables start as zeros, so PairOf yields real tones only after
 * TakeInit, and a later init replaces both tables whole.
 */
#include "platform/card/dsp/DspMfDiallerFunction.h"

#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kCoefficientWord = 2;
constexpr std::uint32_t kInitialValueWord = 8;
constexpr std::uint32_t kDataFormatWord = 14;
constexpr std::uint32_t kFirstShift = 8;
constexpr std::uint16_t kIndexMask = 0x00FF;

} // namespace

DspMfDiallerFunction::DspMfDiallerFunction(std::uint16_t nHandle)
    : DspToneDialler(nHandle, {DspToneProtocol::kMfDial, DspToneProtocol::kNotifyMfPlayed,
                               DspToneProtocol::kMfDiallerInitWords, kDataFormatWord})
{
}

bool DspMfDiallerFunction::TakeInit(const std::vector<std::uint16_t>& words)
{
    for (std::uint32_t k = 0; k < kTones; ++k)
    {
        m_anCoefficient[k] = static_cast<std::int16_t>(words[kCoefficientWord + k]);
        m_anInitialValue[k] = static_cast<std::int16_t>(words[kInitialValueWord + k]);
    }
    return true;
}

bool DspMfDiallerFunction::PairOf(std::uint16_t nWord, DspTonePair* pPair) const
{
    const std::uint32_t anIndex[2] = {static_cast<std::uint32_t>(nWord >> kFirstShift),
                                      static_cast<std::uint32_t>(nWord & kIndexMask)};
    // An index above 5 or the same tone twice is refused with pPair left untouched: 0x0104 selects
    // tones 1 and 4, while 0x0106 and 0x0202 fail. The two indices may come in either order.
    if (anIndex[0] >= kTones || anIndex[1] >= kTones || anIndex[0] == anIndex[1])
    {
        return false;
    }
    for (std::uint32_t k = 0; k < 2; ++k)
    {
        pPair->anCoefficient[k] = m_anCoefficient[anIndex[k]];
        pPair->anInitialValue[k] = m_anInitialValue[anIndex[k]];
    }
    return true;
}

} // namespace ZorCard
