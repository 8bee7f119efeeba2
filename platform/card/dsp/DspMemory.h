// The processor's memory as the host port reaches it: whole 64 K-word pages,
// addressed by 24-bit word address (page in bits 16-23). Program and data share the
// on-chip RAM, so one store serves both. Accesses past the last page reach nothing:
// writes are dropped, reads give 0, and both are counted.
#pragma once

#include <cstdint>

namespace ZorCard
{

class DspMemory
{
public:
    DspMemory() = default;
    ~DspMemory();
    DspMemory(const DspMemory&) = delete;
    DspMemory& operator=(const DspMemory&) = delete;

    // Allocates the pages, each word set to nFill. False when out of memory.
    bool Allocate(std::uint32_t nPages, std::uint16_t nFill);

    std::uint16_t Read(std::uint32_t nAddress);
    void Write(std::uint32_t nAddress, std::uint16_t nValue);

    std::uint32_t SizeWords() const { return m_nWords; }
    std::uint32_t UnmappedAccesses() const { return m_nUnmapped; }

private:
    std::uint16_t* m_pWords = nullptr;
    std::uint32_t m_nWords = 0;
    std::uint32_t m_nUnmapped = 0;
};

} // namespace ZorCard
