/*
 * Holds the event bits raised by the framer's sources until the host reads them; the GIS value and
 * the output level are computed from these held bits on each call, not stored.
 */
#include "platform/card/falc/FalcInterrupts.h"

namespace ZorCard
{

FalcInterrupts::FalcInterrupts(const FalcRegisterFile& registers)
    : m_registers(registers), m_abIsr{}, m_bStuck(false), m_nGisOverride(-1)
{
}

void FalcInterrupts::Clear()
{
    for (std::uint8_t& isr : m_abIsr)
        isr = 0;
}

void FalcInterrupts::Latch(std::uint32_t isr, std::uint8_t bits)
{
    if (isr >= FalcInterruptRegisters)
        return;
    // The mask counts only at this moment: bits 0x05 under mask 0x04 store 0x01, and unmasking
    // later does not bring 0x04 back.
    const std::uint8_t mask = m_registers.Written(FalcReg::Imr0, isr);
    m_abIsr[isr] = static_cast<std::uint8_t>(m_abIsr[isr] | (bits & ~mask));
}

std::uint8_t FalcInterrupts::ReadAndClear(std::uint32_t isr)
{
    if (isr >= FalcInterruptRegisters)
        return 0;
    const std::uint8_t value = m_abIsr[isr];
    m_abIsr[isr] = 0;
    return value;
}

std::uint8_t FalcInterrupts::Gis() const
{
    std::uint8_t gis = 0;
    for (std::uint32_t isr = 0; isr < FalcInterruptRegisters; ++isr)
        if (m_abIsr[isr] != 0)
            gis = static_cast<std::uint8_t>(gis | (1u << isr));
    return gis;
}

std::uint8_t FalcInterrupts::ReadGis() const
{
    return m_nGisOverride >= 0 ? static_cast<std::uint8_t>(m_nGisOverride) : Gis();
}

bool FalcInterrupts::Active() const
{
    // Uses Gis, not ReadGis, so an overridden GIS value leaves the output level alone.
    return m_bStuck || Gis() != 0;
}

} // namespace ZorCard
