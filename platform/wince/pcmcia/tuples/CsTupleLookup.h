// Card Services' tuple searches over the card's walked CIS chain: the chain is walked by the
// card's own CisTupleChain::Walk, which keeps every tuple start and its offset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/pcmcia/CisTupleChain.h"

namespace CardServices
{

class CsTupleLookup
{
public:
    // The first tuple of the code (CISTPL_ANY: any) at or after nFrom, null tuples left out;
    // null when none is left.
    static const ZorCard::CisTuple* Find(const std::vector<ZorCard::CisTuple>& chain, std::uint8_t nCode,
                                         std::uint32_t nFrom);

    // The tuple that begins at nOffset (a null tuple too); null when none does.
    static const ZorCard::CisTuple* At(const std::vector<ZorCard::CisTuple>& chain, std::uint32_t nOffset);
};

} // namespace CardServices
