// The byte registers of one framer chip by offset: what the host wrote, what the
// chip shows to reads, and the fault knob of stuck bits.
#pragma once

#include "platform/card/falc/FalcChipLayout.h"

#include <cstdint>

namespace ZorCard
{

class FalcRegisterFile
{
public:
    explicit FalcRegisterFile(const FalcChipLayout& layout);

    const FalcChipLayout& Layout() const { return m_layout; }
    std::uint32_t Size() const { return m_layout.nRegisterCount; }
    FalcRegisterRole Role(std::uint32_t offset) const;
    bool Has(FalcReg reg) const;
    std::uint32_t OffsetOf(FalcReg reg, std::uint32_t index = 0) const;

    // Every register back at its power-on value.
    void PowerOn();

    // The written side: storage registers and the written half of split ones.
    std::uint8_t Written(FalcReg reg, std::uint32_t index = 0) const;
    void Write(std::uint32_t offset, std::uint8_t value);

    // The read side of read-only and split registers, set by the chip's logic.
    std::uint8_t Shown(FalcReg reg, std::uint32_t index = 0) const;
    void Show(FalcReg reg, std::uint32_t index, std::uint8_t value);

    // What a read of the offset gives (storage, read-only, split), stuck bits applied.
    std::uint8_t Read(std::uint32_t offset) const;
    std::uint8_t ApplyStuckBits(std::uint32_t offset, std::uint8_t value) const;

    // Fault knob: the bits in mask read as the bits of value, whatever is written.
    void SetStuckBits(std::uint32_t offset, std::uint8_t mask, std::uint8_t value);

private:
    static constexpr std::uint32_t MaxRegisters = 0x100;

    const FalcChipLayout& m_layout;
    FalcRegisterRole m_aRole[MaxRegisters];
    std::uint8_t m_abWritten[MaxRegisters];
    std::uint8_t m_abShown[MaxRegisters];
    std::uint8_t m_abStuckMask[MaxRegisters];
    std::uint8_t m_abStuckValue[MaxRegisters];
};

} // namespace ZorCard
