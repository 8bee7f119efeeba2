// Reads the VERS_1, CONFIG and CFTABLE_ENTRY tuples of a CIS image back
// into their readable form, as Card Services parses them for its clients.
// An entry that leaves out its interface, power, I/O or interrupt
// description takes it from the last default entry before it.
// Bytes a tuple lacks read as 0: a cut-off tuple fills its record as far as
// that goes and the parse answers false.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/pcmcia/CisTupleChain.h"
#include "platform/card/pcmcia/CisTypes.h"

namespace ZorCard
{

class CisParser
{
public:
    static bool ParseVersion1(const CisTuple& tuple, CisVersion1* pVersion);
    static bool ParseConfig(const CisTuple& tuple, CisConfig* pConfig);

    // pDefault: the last default entry before this one, or null.
    static bool ParseEntry(const CisTuple& tuple, const CisEntry* pDefault, CisEntry* pEntry);

    // Every CFTABLE_ENTRY of the chain, in order; false when any of them is cut off.
    static bool ParseEntries(const std::vector<CisTuple>& tuples, std::vector<CisEntry>* pEntries);

    // The whole image: the first VERS_1 and CONFIG and every entry.
    static bool Parse(const std::vector<std::uint8_t>& image, CisDescription* pDescription);

private:
    static bool ParsePower(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisPower* pPower);
    static bool SkipTiming(const std::vector<std::uint8_t>& data, std::size_t* pPos);
    static bool ParseIo(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry);
    static bool ParseIrq(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry);
};

} // namespace ZorCard
