/*
 * Sorts signal units by their length indicator, counts them and decides which ones go on. Keep
 * picks the kind and leaves FISUs and LSSUs to KeepKind, which compares the unit with the last
 * kept one of the same kind. As each kind has its own memory, a unit of another kind in between
 * does not break a run of repeats.
 */
#include "platform/card/dsp/DspSs7Filter.h"

#include <algorithm>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kLengthIndicatorOctet = 2;
constexpr std::uint8_t kLengthIndicatorMask = 0x3F;
constexpr std::uint8_t kFisu = 0;
constexpr std::uint8_t kShortLssu = 1;
constexpr std::uint8_t kLongLssu = 2;
constexpr std::uint32_t kShortLssuOctets = 4; // header and status field
constexpr std::uint32_t kLongLssuOctets = 5;

constexpr std::uint16_t kDropRepeatedFisu = 0x01;
constexpr std::uint16_t kDropRepeatedShortLssu = 0x02;
constexpr std::uint16_t kDropRepeatedLongLssu = 0x04;
constexpr std::uint16_t kDropMsu = 0x08;
constexpr std::uint16_t kDropFisu = 0x10;
constexpr std::uint16_t kDropShortLssu = 0x20;
constexpr std::uint16_t kDropLongLssu = 0x40;

} // namespace

bool DspSs7Filter::Keep(const std::vector<std::uint8_t>& octets)
{
    // The length test also guarantees the three octets that the FISU copy below reads.
    if (m_nFilter == 0 || octets.size() <= kLengthIndicatorOctet)
    {
        return true;
    }
    switch (octets[kLengthIndicatorOctet] & kLengthIndicatorMask)
    {
    case kFisu:
    {
        // Counting comes before the filter's decision, so dropped units are counted too.
        ++m_nFisus;
        const bool bKeep = KeepKind(octets, kDropRepeatedFisu, kDropFisu, &m_lastFisuOctets, kFisuOctets);
        if (bKeep)
        {
            std::copy(octets.begin(), octets.begin() + kFisuOctets, m_lastFisu.begin());
        }
        return bKeep;
    }
    case kShortLssu:
        ++m_nLssus;
        return KeepKind(octets, kDropRepeatedShortLssu, kDropShortLssu, &m_lastShortLssu, kShortLssuOctets);
    case kLongLssu:
        ++m_nLssus;
        return KeepKind(octets, kDropRepeatedLongLssu, kDropLongLssu, &m_lastLongLssu, kLongLssuOctets);
    default:
        ++m_nMsus;
        return (m_nFilter & kDropMsu) == 0;
    }
}

bool DspSs7Filter::KeepKind(const std::vector<std::uint8_t>& octets, std::uint16_t nRepeatedBit,
                            std::uint16_t nEveryBit, std::vector<std::uint8_t>* pLast, std::uint32_t nCompare)
{
    // A unit dropped here does not replace the remembered one.
    if ((m_nFilter & nEveryBit) != 0)
    {
        return false;
    }
    // Only the head is compared, so FISUs that differ after the third octet are still repeats. The
    // minimum covers an LSSU frame shorter than its compare length.
    const std::vector<std::uint8_t> head(octets.begin(),
                                         octets.begin() + std::min<std::size_t>(nCompare, octets.size()));
    // The first unit of a kind passes because the memory is still empty. Units A, A, B, A give
    // keep, drop, keep, keep.
    if ((m_nFilter & nRepeatedBit) != 0 && head == *pLast)
    {
        return false;
    }
    *pLast = head;
    return true;
}

} // namespace ZorCard
