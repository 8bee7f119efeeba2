/*
 * Keeps the words in one heap array and checks each access against its size, so before a
 * successful Allocate all accesses count as unmapped. That count carries on across a new Allocate.
 */
#include "platform/card/dsp/DspMemory.h"

#include "platform/card/dsp/DspHpiRegisters.h"

#include <new>

namespace ZorCard
{

DspMemory::~DspMemory()
{
    delete[] m_pWords;
}

bool DspMemory::Allocate(std::uint32_t nPages, std::uint16_t nFill)
{
    delete[] m_pWords;
    // Zero until the new array exists, so a failed allocation leaves no address that would reach
    // the null pointer.
    m_nWords = 0;
    m_pWords = new (std::nothrow) std::uint16_t[nPages * DspHpi::kPageWords];
    if (m_pWords == nullptr)
    {
        return false;
    }
    m_nWords = nPages * DspHpi::kPageWords;
    for (std::uint32_t i = 0; i < m_nWords; ++i)
    {
        m_pWords[i] = nFill;
    }
    return true;
}

std::uint16_t DspMemory::Read(std::uint32_t nAddress)
{
    if (nAddress >= m_nWords)
    {
        ++m_nUnmapped;
        return 0;
    }
    return m_pWords[nAddress];
}

void DspMemory::Write(std::uint32_t nAddress, std::uint16_t nValue)
{
    if (nAddress >= m_nWords)
    {
        ++m_nUnmapped;
        return;
    }
    m_pWords[nAddress] = nValue;
}

} // namespace ZorCard
