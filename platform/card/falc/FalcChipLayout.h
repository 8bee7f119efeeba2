// The table that makes one framer chip out of the common framer machinery:
// where its registers sit, what each offset is, and its power-on values.
#pragma once

#include "platform/card/falc/FalcRegisters.h"

#include <array>
#include <cstdint>

namespace ZorCard
{

// What an offset of the register map is.
enum class FalcRegisterRole : std::uint8_t
{
    Reserved,        // reads 0, writes are dropped
    Storage,         // reads back the last value written
    ReadOnly,        // status the chip sets; writes are dropped
    Split,           // written and read are different registers (XS/RS, DEC/RSA8)
    Fifo,            // XFIFO written, RFIFO read
    Command,         // CMDR: written only
    InterruptStatus, // ISR: cleared by its read
};

struct FalcRegisterRange
{
    std::uint16_t nFirst;
    std::uint16_t nLast;
    FalcRegisterRole role;
};

struct FalcPowerOnValue
{
    std::uint16_t nOffset;
    std::uint8_t nValue;
};

constexpr std::uint16_t FalcNoRegister = 0xFFFF;

struct FalcRegisterOffset
{
    FalcReg reg;
    std::uint16_t nOffset;
};

using FalcOffsetTable = std::array<std::uint16_t, FalcRegCount>;

// The offsets of the registers both chips have at one place, with the chip's own
// offsets for the rest; registers in neither list are absent.
FalcOffsetTable FalcBuildOffsets(const FalcRegisterOffset* pOwn, std::uint32_t nOwn);

struct FalcChipLayout
{
    const char* pName;
    std::uint32_t nRegisterCount;     // 0x80 or 0x100
    FalcOffsetTable anOffset;         // by FalcReg; FalcNoRegister when absent
    const FalcRegisterRange* pRanges; // later ranges override earlier ones
    std::uint32_t nRanges;
    const FalcPowerOnValue* pPowerOn; // values other than 0
    std::uint32_t nPowerOn;
    std::uint8_t nVersion; // VSTR after power-on
    std::uint8_t nChipId;  // chip identification, where present
};

} // namespace ZorCard
