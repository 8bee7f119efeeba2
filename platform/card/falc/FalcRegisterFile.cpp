/*
 * Keeps two byte arrays side by side, one for host writes and one for what the chip's logic shows,
 * and lets the role of an offset decide which of them a read returns. The constructor builds the
 * role table from the layout before it loads the power-on values. Calls by register name go
 * through the layout's offset table and do nothing or give 0 when the chip lacks the register,
 * while calls by raw offset are bounded by Size().
 */
#include "platform/card/falc/FalcRegisterFile.h"

#include <cstring>

namespace ZorCard
{

FalcRegisterFile::FalcRegisterFile(const FalcChipLayout& layout) : m_layout(layout)
{
    // Offsets that no range covers keep this role and therefore read as 0.
    for (std::uint32_t offset = 0; offset < MaxRegisters; ++offset)
        m_aRole[offset] = FalcRegisterRole::Reserved;
    for (std::uint32_t i = 0; i < layout.nRanges; ++i)
    {
        const FalcRegisterRange& range = layout.pRanges[i];
        // nLast is inclusive. Where ranges overlap, the later one in the table wins.
        for (std::uint32_t offset = range.nFirst; offset <= range.nLast && offset < Size(); ++offset)
            m_aRole[offset] = range.role;
    }
    // Stuck bits are cleared here and not in PowerOn(), so a fault that was set survives a
    // power-on.
    std::memset(m_abStuckMask, 0, sizeof(m_abStuckMask));
    std::memset(m_abStuckValue, 0, sizeof(m_abStuckValue));
    PowerOn();
}

FalcRegisterRole FalcRegisterFile::Role(std::uint32_t offset) const
{
    return offset < Size() ? m_aRole[offset] : FalcRegisterRole::Reserved;
}

bool FalcRegisterFile::Has(FalcReg reg) const
{
    return m_layout.anOffset[static_cast<std::uint32_t>(reg)] != FalcNoRegister;
}

std::uint32_t FalcRegisterFile::OffsetOf(FalcReg reg, std::uint32_t index) const
{
    // Neither the register's presence nor the index is checked here: call Has() first and keep the
    // index inside the register's block.
    return m_layout.anOffset[static_cast<std::uint32_t>(reg)] + index;
}

void FalcRegisterFile::PowerOn()
{
    std::memset(m_abWritten, 0, sizeof(m_abWritten));
    std::memset(m_abShown, 0, sizeof(m_abShown));
    for (std::uint32_t i = 0; i < m_layout.nPowerOn; ++i)
    {
        // Both sides get the value, so a read-only or split register reads its power-on value
        // until the first Show().
        const FalcPowerOnValue& value = m_layout.pPowerOn[i];
        m_abWritten[value.nOffset] = value.nValue;
        m_abShown[value.nOffset] = value.nValue;
    }
}

std::uint8_t FalcRegisterFile::Written(FalcReg reg, std::uint32_t index) const
{
    return Has(reg) ? m_abWritten[OffsetOf(reg, index)] : 0;
}

void FalcRegisterFile::Write(std::uint32_t offset, std::uint8_t value)
{
    // The role is not consulted: a write to a read-only offset is stored but does not change what
    // Read() returns.
    if (offset < Size())
        m_abWritten[offset] = value;
}

std::uint8_t FalcRegisterFile::Shown(FalcReg reg, std::uint32_t index) const
{
    return Has(reg) ? m_abShown[OffsetOf(reg, index)] : 0;
}

void FalcRegisterFile::Show(FalcReg reg, std::uint32_t index, std::uint8_t value)
{
    if (Has(reg))
        m_abShown[OffsetOf(reg, index)] = value;
}

std::uint8_t FalcRegisterFile::Read(std::uint32_t offset) const
{
    switch (Role(offset))
    {
    case FalcRegisterRole::Storage:
        return ApplyStuckBits(offset, m_abWritten[offset]);
    case FalcRegisterRole::ReadOnly:
    case FalcRegisterRole::Split:
        return ApplyStuckBits(offset, m_abShown[offset]);
    default:
        return 0;
    }
}

std::uint8_t FalcRegisterFile::ApplyStuckBits(std::uint32_t offset, std::uint8_t value) const
{
    if (offset >= Size())
        return value;
    // With mask 0x0F and value 0x05, a stored 0xA3 reads as 0xA0 | 0x05 = 0xA5. Value bits outside
    // the mask have no effect.
    return static_cast<std::uint8_t>((value & ~m_abStuckMask[offset]) |
                                     (m_abStuckValue[offset] & m_abStuckMask[offset]));
}

void FalcRegisterFile::SetStuckBits(std::uint32_t offset, std::uint8_t mask, std::uint8_t value)
{
    if (offset >= Size())
        return;
    // Replaces the earlier setting for this offset, so a mask of 0 removes the fault.
    m_abStuckMask[offset] = mask;
    m_abStuckValue[offset] = value;
}

} // namespace ZorCard
