/*
 * Splits a CIS image into tuples and appends new ones to an image. Walk follows the links and
 * records what it finds, null and cut-off tuples included. List filters the result of Walk, so
 * both agree on where a tuple starts. Append writes a single tuple and adds no end tuple.
 */
#include "platform/card/pcmcia/CisTupleChain.h"

#include <algorithm>

#include "platform/card/pcmcia/CisTypes.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kEndOfChainLink = 0xFF;
// One less than a link byte can hold, because a link of 0xFF ends the chain and cannot be a
// length.
constexpr std::size_t kMaxTupleData = 0xFE;

} // namespace

void CisTupleChain::Walk(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples)
{
    pTuples->clear();
    std::size_t nPos = 0;
    while (nPos < image.size() && image[nPos] != CISTPL_END)
    {
        CisTuple tuple;
        tuple.offset = static_cast<std::uint32_t>(nPos);
        tuple.code = image[nPos];
        // A null tuple is a single byte, so the step is 1; reading a link here would take the next
        // tuple's code for a length.
        if (tuple.code == CISTPL_NULL)
        {
            pTuples->push_back(tuple);
            ++nPos;
            continue;
        }
        if (nPos + 1 >= image.size())
        {
            pTuples->push_back(tuple);
            return;
        }
        tuple.link = image[nPos + 1];
        const std::size_t nStart = nPos + 2;
        // Clipped so that the copy stays inside the image; the link keeps its stored value, which
        // lets List notice the cut.
        const std::size_t nEnd = std::min(nStart + tuple.link, image.size());
        tuple.data.assign(image.begin() + static_cast<std::ptrdiff_t>(nStart),
                          image.begin() + static_cast<std::ptrdiff_t>(nEnd));
        pTuples->push_back(tuple);
        if (tuple.link == kEndOfChainLink)
        {
            return;
        }
        // Steps by the link, not by the clipped end: a tuple at 0 with link 3 leads to 5. After a
        // cut-off tuple this lies past the image and ends the loop.
        nPos = nStart + tuple.link;
    }
}

bool CisTupleChain::List(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples)
{
    std::vector<CisTuple> walked;
    Walk(image, &walked);
    pTuples->clear();
    for (const CisTuple& tuple : walked)
    {
        if (tuple.code == CISTPL_NULL)
        {
            continue;
        }
        // Tested before the size, since 0xFF is no length here. The tuple itself is left out of
        // the list.
        if (tuple.link == kEndOfChainLink)
        {
            return true;
        }
        // Cut off by the image end: no link byte, or fewer data bytes than the link says.
        if (tuple.offset + 2u + tuple.link > image.size())
        {
            // The tuples before the cut stay in *pTuples. A lone code byte lands here too, as its
            // offset plus 2 is already past the end.
            return false;
        }
        pTuples->push_back(tuple);
    }
    return true;
}

bool CisTupleChain::Append(std::uint8_t code, const std::vector<std::uint8_t>& data,
                           std::vector<std::uint8_t>* pImage)
{
    // Refused before anything is written, so the image is unchanged on failure.
    if (data.size() > kMaxTupleData)
    {
        return false;
    }
    pImage->push_back(code);
    pImage->push_back(static_cast<std::uint8_t>(data.size()));
    pImage->insert(pImage->end(), data.begin(), data.end());
    return true;
}

} // namespace ZorCard
