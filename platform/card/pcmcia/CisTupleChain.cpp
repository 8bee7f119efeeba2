#include "CisTupleChain.h"

#include "CisTypes.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kEndOfChainLink = 0xFF;
constexpr std::size_t kMaxTupleData = 0xFE;

} // namespace

bool CisTupleChain::List(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples)
{
    pTuples->clear();
    std::size_t nPos = 0;
    while (nPos < image.size())
    {
        const std::uint8_t code = image[nPos++];
        if (code == CISTPL_END)
        {
            return true;
        }
        if (code == CISTPL_NULL)
        {
            continue;
        }
        if (nPos >= image.size())
        {
            return false;
        }
        const std::uint8_t link = image[nPos++];
        if (link == kEndOfChainLink)
        {
            return true;
        }
        if (nPos + link > image.size())
        {
            return false;
        }
        CisTuple tuple;
        tuple.code = code;
        tuple.data.assign(image.begin() + static_cast<std::ptrdiff_t>(nPos),
                          image.begin() + static_cast<std::ptrdiff_t>(nPos + link));
        pTuples->push_back(tuple);
        nPos += link;
    }
    return true;
}

bool CisTupleChain::Append(std::uint8_t code, const std::vector<std::uint8_t>& data,
                           std::vector<std::uint8_t>* pImage)
{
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
