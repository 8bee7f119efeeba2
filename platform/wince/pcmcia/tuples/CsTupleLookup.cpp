#include "platform/wince/pcmcia/tuples/CsTupleLookup.h"

#include <cardserv.h>

namespace CardServices
{

const ZorCard::CisTuple* CsTupleLookup::Find(const std::vector<ZorCard::CisTuple>& chain, std::uint8_t nCode,
                                             std::uint32_t nFrom)
{
    // nFrom need not lie on a tuple boundary: the chain is searched from its start.
    for (const ZorCard::CisTuple& tuple : chain)
    {
        if (tuple.offset >= nFrom && tuple.code != CISTPL_NULL &&
            (nCode == CISTPL_ANY || tuple.code == nCode))
        {
            return &tuple;
        }
    }
    return nullptr;
}

const ZorCard::CisTuple* CsTupleLookup::At(const std::vector<ZorCard::CisTuple>& chain, std::uint32_t nOffset)
{
    for (const ZorCard::CisTuple& tuple : chain)
    {
        if (tuple.offset == nOffset)
        {
            return &tuple;
        }
    }
    return nullptr;
}

} // namespace CardServices
