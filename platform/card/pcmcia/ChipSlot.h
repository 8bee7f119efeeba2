// The four chip places on a two-line card. A slot's number is also its bit
// in the reset register and in the pending and enable registers.
#pragma once

#include <cstdint>

namespace ZorCard
{

enum class ChipSlot : std::uint32_t
{
    Framer0 = 0,
    Framer1 = 1,
    Dsp0 = 2,
    Dsp1 = 3,
};

constexpr std::uint32_t kChipSlotCount = 4;

constexpr std::uint8_t SlotBit(ChipSlot slot)
{
    return static_cast<std::uint8_t>(1u << static_cast<std::uint32_t>(slot));
}

} // namespace ZorCard
