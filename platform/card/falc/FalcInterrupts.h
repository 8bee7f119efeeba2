// The framer's interrupt status: ISR0-ISR5 latched through the IMR masks,
// GIS, and the interrupt output.
#pragma once

#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

class FalcInterrupts
{
public:
    explicit FalcInterrupts(const FalcRegisterFile& registers);

    void Clear();

    // A source raises its bits of one ISR; a masked source does not latch.
    void Latch(std::uint32_t isr, std::uint8_t bits);

    // The host's read of an ISR clears it.
    std::uint8_t ReadAndClear(std::uint32_t isr);
    std::uint8_t Pending(std::uint32_t isr) const { return m_abIsr[isr]; }

    // GIS bit n: ISRn holds a bit.
    std::uint8_t Gis() const;
    std::uint8_t ReadGis() const;

    // Active while any ISR holds a bit (a logical level, whatever the pin mode).
    bool Active() const;

    // Fault knobs: an output that stays active, a GIS that reads a fixed value (-1: none).
    void SetStuck(bool bStuck) { m_bStuck = bStuck; }
    void SetGisOverride(int nValue) { m_nGisOverride = nValue; }

private:
    const FalcRegisterFile& m_registers;
    std::uint8_t m_abIsr[FalcInterruptRegisters];
    bool m_bStuck;
    int m_nGisOverride;
};

} // namespace ZorCard
