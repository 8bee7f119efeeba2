// Writes a CIS image from its readable description: a no-device tuple,
// VERS_1, CONFIG, one CFTABLE_ENTRY per entry, the end tuple.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/pcmcia/CisTypes.h"

namespace ZorCard
{

class CisBuilder
{
public:
    // False when a tuple would not fit in its link byte, or an entry has more
    // I/O windows than a tuple can name or a window of length 0.
    static bool Build(const CisDescription& description, std::vector<std::uint8_t>* pImage);

private:
    static void AppendVersion1(const CisVersion1& version, std::vector<std::uint8_t>* pData);
    static void AppendConfig(const CisConfig& config, std::vector<std::uint8_t>* pData);
    static bool AppendEntry(const CisEntry& entry, std::vector<std::uint8_t>* pData);
    static void AppendPower(const CisPower& power, std::vector<std::uint8_t>* pData);
    static bool AppendIo(const CisEntry& entry, std::vector<std::uint8_t>* pData);
    static void AppendIrq(const CisEntry& entry, std::vector<std::uint8_t>* pData);
};

} // namespace ZorCard
