// The tuples clients ask for in parsed form (CISTPL_VERS_1, CISTPL_CONFIG, CISTPL_CFTABLE_ENTRY):
// the card's own parser reads them, this turns its records into the cardserv.h layouts.
#pragma once

#include <vector>

#include <cardserv.h>
#include "platform/card/pcmcia/CisTupleChain.h"
#include "platform/card/pcmcia/CisTypes.h"

namespace CardServices
{

class CsParsedTuples
{
public:
    // One record per tuple of the code, in chain order. A cut-off tuple gives what its bytes
    // held, the missing ones read as 0.
    static std::vector<PARSED_VERS_1> Versions(const std::vector<ZorCard::CisTuple>& chain);
    static std::vector<PARSED_CONFIG> Configs(const std::vector<ZorCard::CisTuple>& chain);

    // Every entry, each with the defaults of the last default entry before it.
    static std::vector<PARSED_CFTABLE> CfTable(const std::vector<ZorCard::CisTuple>& chain);

    static PARSED_VERS_1 ToParsed(const ZorCard::CisVersion1& version);
    static PARSED_CONFIG ToParsed(const ZorCard::CisConfig& config);
    static PARSED_CFTABLE ToParsed(const ZorCard::CisEntry& entry);
};

} // namespace CardServices
