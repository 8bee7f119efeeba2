/*
 * Recognises keypad digits from the filter powers of a block of samples. TakeInit hands the
 * driver's coefficients to the base detector and keeps the digit table. Classify then picks the
 * strongest row and column, tests them and looks the pair up in that table. The digit's index
 * there is the tone number that OnToneFound reports.
 */
#include "platform/card/dsp/DspDtmfDetectorFunction.h"

#include "platform/card/dsp/DspToneProtocol.h"

#include <algorithm>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kMinimumTimeWord = 0;
constexpr std::uint32_t kCoefficientWord = 2;
constexpr std::uint32_t kCoefficientWords = 20; // rows, columns, their harmonics
constexpr std::uint32_t kDigitTableWord = 22;
constexpr std::uint32_t kDataFormatWord = 56;
constexpr std::uint32_t kRowShift = 8;
// The limit is a ratio of powers, so 8 dB is 10^0.8, about 6.31.
constexpr double kMaxTwist = 6.31;     // 8 dB
constexpr double kHarmonicRatio = 0.5; // a tone's harmonic stays below half its power

// The filters of the bank, in the order of the init block's coefficient words.
constexpr std::uint32_t kRowFilter = 0;
constexpr std::uint32_t kColumnFilter = 5;
constexpr std::uint32_t kRowHarmonicFilter = 10;
constexpr std::uint32_t kColumnHarmonicFilter = 15;

// The strongest tone of a group, and the strongest of the others.
std::uint32_t Strongest(const std::vector<double>& powers, std::uint32_t nFirst, double* pOther)
{
    // Returns the index within the group, not within the whole bank. The value at pOther is only
    // ever raised, so the caller must set it before the first call and can carry it over several
    // groups. Between equal powers the lower index wins.
    const auto first = powers.begin() + nFirst;
    const auto last = first + DspDtmfDetectorFunction::kGroupTones;
    const std::uint32_t nBest = static_cast<std::uint32_t>(std::max_element(first, last) - first);
    for (std::uint32_t k = 0; k < DspDtmfDetectorFunction::kGroupTones; ++k)
    {
        if (k != nBest)
        {
            *pOther = std::max(*pOther, powers[nFirst + k]);
        }
    }
    return nBest;
}

} // namespace

DspDtmfDetectorFunction::DspDtmfDetectorFunction(std::uint16_t nHandle)
    : DspToneDetector(nHandle, {DspToneProtocol::kDtmfDetectorInitWords, kDataFormatWord, kMinimumTimeWord,
                                kBlockSamples})
{
}

bool DspDtmfDetectorFunction::TakeInit(const std::vector<std::uint16_t>& words,
                                       std::vector<std::int16_t>* pCoefficients)
{
    for (std::uint32_t k = 0; k < kCoefficientWords; ++k)
    {
        // The order of these words fixes the order of the filters, and the filter offsets above
        // rely on it: word 2 feeds filter 0 and word 12 feeds filter 10, the first row harmonic.
        pCoefficients->push_back(static_cast<std::int16_t>(words[kCoefficientWord + k]));
    }
    std::copy_n(words.begin() + kDigitTableWord, kDigitCodes, m_anDigitTable);
    return true;
}

std::int32_t DspDtmfDetectorFunction::Classify(const std::vector<double>& powers, double dBlockPower) const
{
    // Shared by both calls, so it ends as the strongest of the eight losing tones. With losers of
    // at most 3 among the rows and 7 among the columns it is 7.
    double dOther = 0;
    const std::uint32_t nRow = Strongest(powers, kRowFilter, &dOther);
    const std::uint32_t nColumn = Strongest(powers, kColumnFilter, &dOther);
    const double dRow = powers[kRowFilter + nRow];
    const double dColumn = powers[kColumnFilter + nColumn];
    // A harmonic of exactly half the power already rejects the block: a row of 100 fails at a
    // harmonic of 50.
    if (!IsClearPair(dRow, dColumn, dOther, dBlockPower, kMaxTwist) ||
        powers[kRowHarmonicFilter + nRow] >= kHarmonicRatio * dRow ||
        powers[kColumnHarmonicFilter + nColumn] >= kHarmonicRatio * dColumn)
    {
        return kNoTone;
    }
    // Row 3 and column 1 make 0x0301. The result is the position of the first table entry with
    // that value, and a pair the table lacks counts as no tone.
    const std::uint16_t nPair = static_cast<std::uint16_t>((nRow << kRowShift) | nColumn);
    const auto it = std::find(std::begin(m_anDigitTable), std::end(m_anDigitTable), nPair);
    return it == std::end(m_anDigitTable) ? kNoTone
                                          : static_cast<std::int32_t>(it - std::begin(m_anDigitTable));
}

void DspDtmfDetectorFunction::OnToneFound(std::int32_t nTone, DspFirmwareContext& context)
{
    context.Notify(Handle(), DspToneProtocol::kNotifyDtmfDigit, 0,
                   {static_cast<std::uint16_t>(DspToneProtocol::kDtmfDigitMarker | nTone)}, false);
}

} // namespace ZorCard
