#include "platform/card/falc/FalcLhChip.h"

namespace ZorCard
{

namespace
{
using R = FalcRegisterRole;

constexpr FalcRegisterRange LhRanges[] = {
    {0x00, 0x01, R::Fifo},
    {0x02, 0x02, R::Command},
    {0x03, 0x3E, R::Storage}, // MODE ... LCR1-LCR3, SIC1 and the rest
    {0x4B, 0x4B, R::Storage},
    {0x4C, 0x63, R::ReadOnly},        // FRS0-FRS3, counters, RSA4-RSA8 and the receive status
    {0x60, 0x60, R::Split},           // DEC written / RSA8 read
    {0x64, 0x67, R::ReadOnly},        // SIS, RSIS, RBCL, RBCH
    {0x68, 0x6D, R::InterruptStatus}, // ISR0-ISR5
    {0x6E, 0x6F, R::ReadOnly},        // GIS, VSTR
    {0x70, 0x7F, R::Split},           // XS1-XS16 / RS1-RS16
};

constexpr FalcPowerOnValue LhPowerOn[] = {
    {0x14, 0xFF}, {0x15, 0xFF}, {0x16, 0xFF},
    {0x17, 0xFF}, {0x18, 0xFF}, {0x19, 0xFF}, // IMR0-IMR5: all masked
    {0x24, 0x7B}, {0x25, 0x03}, {0x26, 0x40}, // XPM0-XPM2, line high impedance
};

constexpr std::uint8_t LhVersion = 0x13;

constexpr FalcRegisterOffset LhOffsets[] = {
    {FalcReg::Fmr0, 0x1A},     {FalcReg::Fmr1, 0x1B}, {FalcReg::Fmr2, 0x1C}, {FalcReg::XswFmr4, 0x1E},
    {FalcReg::XspFmr5, 0x1F},  {FalcReg::Xpm0, 0x24}, {FalcReg::Xpm1, 0x25}, {FalcReg::Xpm2, 0x26},
    {FalcReg::Xsa4Xdl1, 0x2A}, {FalcReg::Lim0, 0x34}, {FalcReg::Lim1, 0x35}, {FalcReg::Vstr, 0x6F},
    {FalcReg::Idle, 0x29},     {FalcReg::Icb1, 0x30},
};
} // namespace

FalcLhChip::FalcLhChip() : FalcChip(Layout()) {}

const FalcChipLayout& FalcLhChip::Layout()
{
    // Built on first use, so that a chip made during static initialisation finds it.
    static const FalcChipLayout layout = {
        "FALC-LH",
        0x80,
        FalcBuildOffsets(LhOffsets, sizeof(LhOffsets) / sizeof(LhOffsets[0])),
        LhRanges,
        sizeof(LhRanges) / sizeof(LhRanges[0]),
        LhPowerOn,
        sizeof(LhPowerOn) / sizeof(LhPowerOn[0]),
        LhVersion,
        0,
    };
    return layout;
}

} // namespace ZorCard
