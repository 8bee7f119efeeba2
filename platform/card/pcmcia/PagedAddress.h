// How a register address of the card's paged space splits into the page
// (written to the page register) and the offset inside the 32-byte window.
// Bits 9-8 of the address take no part.
#pragma once

#include <cstdint>

#include "platform/card/pcmcia/CardRegisters.h"

namespace ZorCard
{

class PagedAddress
{
public:
    static constexpr std::uint32_t Page(std::uint32_t address)
    {
        return (((address & 0xFFu) >> 5) + (address >> 10)) & kPageSelectMask;
    }

    static constexpr std::uint32_t Offset(std::uint32_t address) { return address & (kPagedWindowSize - 1); }
};

} // namespace ZorCard
