/*
 * Walks the raw CIS bytes from offset 0, following each tuple's link to the next. Next takes one
 * step and decides where the chain ends; Find and IsTupleStart repeat that step from the start,
 * and Bodies repeats Find and cuts out each body. No position is kept between calls.
 */
#include "CsTupleChain.h"

#include <cardserv.h>

namespace CardServices
{

namespace {
constexpr std::uint8_t kEndOfChainLink = 0xFF;
}

bool CsTupleChain::IsTupleAt(std::uint32_t nOffset) const
{
    return nOffset < m_cis.size() && m_cis[nOffset] != CISTPL_END;
}

std::uint8_t CsTupleChain::Link(std::uint32_t nOffset) const
{
    // A null tuple has no link byte, and a code on the last byte of the CIS has none after it;
    // both count as link 0. nOffset itself must lie inside the CIS.
    if (m_cis[nOffset] == CISTPL_NULL || nOffset + 1 >= m_cis.size())
    {
        return 0;
    }
    return m_cis[nOffset + 1];
}

bool CsTupleChain::Next(std::uint32_t nOffset, std::uint32_t* pNext) const
{
    if (!IsTupleAt(nOffset))
    {
        return false;
    }
    if (m_cis[nOffset] == CISTPL_NULL)
    {
        *pNext = nOffset + 1;
        return IsTupleAt(*pNext);
    }
    // A tuple with the closing link is itself still found; it just has no successor. Otherwise
    // code, link and body are stepped over: offset 10 with link 4 leads to 16.
    if (nOffset + 1 >= m_cis.size() || m_cis[nOffset + 1] == kEndOfChainLink)
    {
        return false;
    }
    *pNext = nOffset + 2 + m_cis[nOffset + 1];
    return IsTupleAt(*pNext);
}

bool CsTupleChain::Find(std::uint8_t nCode, std::uint32_t nFrom, std::uint32_t* pOffset) const
{
    std::uint32_t nOffset = 0;
    if (!IsTupleAt(0))
    {
        return false;
    }
    // Walk from the chain's start so that nFrom need not lie on a tuple boundary.
    while (nOffset < nFrom || (nCode != CISTPL_ANY && m_cis[nOffset] != nCode)
           || m_cis[nOffset] == CISTPL_NULL)
    {
        if (!Next(nOffset, &nOffset))
        {
            return false;
        }
    }
    *pOffset = nOffset;
    return true;
}

bool CsTupleChain::IsTupleStart(std::uint32_t nOffset) const
{
    std::uint32_t nAt = 0;
    if (!IsTupleAt(0))
    {
        return false;
    }
    while (nAt < nOffset)
    {
        if (!Next(nAt, &nAt))
        {
            return false;
        }
    }
    return nAt == nOffset;
}

std::vector<std::uint8_t> CsTupleChain::Body(std::uint32_t nOffset) const
{
    std::vector<std::uint8_t> body;
    const std::uint32_t nStart = nOffset + 2;
    const std::uint32_t nLink = Link(nOffset);
    for (std::uint32_t i = 0; i < nLink && nStart + i < m_cis.size(); ++i)
    {
        body.push_back(m_cis[nStart + i]);
    }
    return body;
}

std::vector<std::vector<std::uint8_t>> CsTupleChain::Bodies(std::uint8_t nCode) const
{
    std::vector<std::vector<std::uint8_t>> bodies;
    std::uint32_t nOffset = 0;
    std::uint32_t nFrom = 0;
    while (Find(nCode, nFrom, &nOffset))
    {
        bodies.push_back(Body(nOffset));
        // One past the last hit, or Find would return the same tuple again.
        nFrom = nOffset + 1;
    }
    return bodies;
}

} // namespace CardServices
