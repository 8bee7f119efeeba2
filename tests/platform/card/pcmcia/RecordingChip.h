// A chip for the card's tests: registers that read back, a record of every
// access and reset edge, an interrupt output the test sets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/card/chip/CardChip.h"

namespace ZorCardTest
{

struct ChipAccess
{
    bool write;
    std::uint32_t offset;
    std::uint8_t value;

    bool operator==(const ChipAccess& other) const
    {
        return write == other.write && offset == other.offset && value == other.value;
    }
};

class RecordingChip : public ZorCard::CardChip
{
public:
    std::uint8_t ReadRegister(std::uint32_t offset) override
    {
        const std::uint8_t value = m_aRegs[offset & 0xFF];
        m_aAccesses.push_back({false, offset, value});
        return value;
    }

    void WriteRegister(std::uint32_t offset, std::uint8_t value) override
    {
        m_aRegs[offset & 0xFF] = value;
        m_aAccesses.push_back({true, offset, value});
    }

    void SetReset(bool asserted) override { m_aResetEdges.push_back(asserted); }

    bool InterruptActive() const override { return m_bInterrupt; }

    std::uint8_t m_aRegs[256] = {};
    bool m_bInterrupt = false;
    std::vector<ChipAccess> m_aAccesses;
    std::vector<bool> m_aResetEdges;
};

} // namespace ZorCardTest
