// The card's CIS as a chain of tuples: {code, link, link bytes of body}, ended by CISTPL_END or
// a link of 0xFF; CISTPL_NULL is a single byte.
#pragma once

#include <cstdint>
#include <vector>

namespace CardServices
{

class CsTupleChain
{
public:
    explicit CsTupleChain(std::vector<std::uint8_t> cis) : m_cis(std::move(cis)) {}

    // The first tuple of the code (CISTPL_ANY: any) at or after nFrom; false when none is left.
    bool Find(std::uint8_t nCode, std::uint32_t nFrom, std::uint32_t* pOffset) const;

    // The tuple after the one at nOffset; false at the end of the chain.
    bool Next(std::uint32_t nOffset, std::uint32_t* pNext) const;

    // True when a tuple of the chain begins at nOffset.
    bool IsTupleStart(std::uint32_t nOffset) const;

    std::uint8_t Code(std::uint32_t nOffset) const { return m_cis[nOffset]; }
    std::uint8_t Link(std::uint32_t nOffset) const;

    // The tuple's body bytes (clipped to the CIS when the link overruns it).
    std::vector<std::uint8_t> Body(std::uint32_t nOffset) const;

    // Every body of the code, in chain order.
    std::vector<std::vector<std::uint8_t>> Bodies(std::uint8_t nCode) const;

private:
    bool IsTupleAt(std::uint32_t nOffset) const;

    std::vector<std::uint8_t> m_cis;
};

} // namespace CardServices
