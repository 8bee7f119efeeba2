// The SS7 sorting of the firmware's HDLC receiver. The length indicator (bits 5-0 of a signal
// unit's third octet) tells a FISU (0), a short LSSU (1), a long LSSU (2) and an MSU (3 and
// more); each kind is counted, and the filter word drops units:
//   0x01 a FISU whose header repeats the last kept FISU    0x10 every FISU
//   0x02 a short LSSU that repeats the last kept one        0x20 every short LSSU
//   0x04 a long LSSU that repeats the last kept one         0x40 every long LSSU
//   0x08 every MSU
// A filter word of 0 sorts nothing and counts nothing; frames shorter than a header pass.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspSs7Filter
{
public:
    static constexpr std::uint32_t kFisuOctets = 3; // the header that a repeated FISU repeats

    void SetFilter(std::uint16_t nFilter) { m_nFilter = nFilter; }
    std::uint16_t Filter() const { return m_nFilter; }

    // Counts a unit; false when the filter drops it.
    bool Keep(const std::vector<std::uint8_t>& octets);

    const std::array<std::uint8_t, kFisuOctets>& LastFisu() const { return m_lastFisu; }
    std::uint32_t Fisus() const { return m_nFisus; }
    std::uint32_t Lssus() const { return m_nLssus; }
    std::uint32_t Msus() const { return m_nMsus; }

private:
    // Drops on the drop-every bit, or on the drop-repeated bit when the first nCompare octets
    // equal *pLast; a kept unit's octets become *pLast.
    bool KeepKind(const std::vector<std::uint8_t>& octets, std::uint16_t nRepeatedBit,
                  std::uint16_t nEveryBit, std::vector<std::uint8_t>* pLast, std::uint32_t nCompare);

    std::uint16_t m_nFilter = 0;
    std::array<std::uint8_t, kFisuOctets> m_lastFisu = {};
    std::vector<std::uint8_t> m_lastFisuOctets;
    std::vector<std::uint8_t> m_lastShortLssu;
    std::vector<std::uint8_t> m_lastLongLssu;
    std::uint32_t m_nFisus = 0;
    std::uint32_t m_nLssus = 0;
    std::uint32_t m_nMsus = 0;
};

} // namespace ZorCard
