#include "platform/card/falc/Falc56Chip.h"

namespace ZorCard
{

namespace
{
using R = FalcRegisterRole;

constexpr FalcRegisterRange Falc56Ranges[] = {
    {0x00, 0x01, R::Fifo},
    {0x02, 0x02, R::Command},
    {0x03, 0x0A, R::Storage},  // MODE, RAH/RAL, IPC, CCR1, CCR2
    {0x0C, 0x40, R::Storage},  // RTR, TTR, IMR, FMR0 ... SIC1 and the rest
    {0x44, 0x47, R::Storage},  // ... ESM
    {0x4A, 0x4A, R::ReadOnly}, // VSTR
    {0x4B, 0x4B, R::Storage},
    {0x4C, 0x63, R::ReadOnly},        // FRS0-FRS3, counters, RSA4-RSA8 and the receive status
    {0x60, 0x60, R::Split},           // DEC written / RSA8 read
    {0x64, 0x67, R::ReadOnly},        // SIS, RSIS, RBCL, RBCH
    {0x68, 0x6D, R::InterruptStatus}, // ISR0-ISR5
    {0x6E, 0x6E, R::ReadOnly},        // GIS
    {0x70, 0x7F, R::Split},           // XS1-XS16 / RS1-RS16
    {0x80, 0xA8, R::Storage},         // line interface, clock generation, MODE2, TPC0 ...
    {0xEC, 0xEC, R::ReadOnly},        // chip identification
};

constexpr FalcPowerOnValue Falc56PowerOn[] = {
    {0x14, 0xFF}, {0x15, 0xFF}, {0x16, 0xFF},
    {0x17, 0xFF}, {0x18, 0xFF}, {0x19, 0xFF}, // IMR0-IMR5: all masked
    {0x26, 0x7B}, {0x27, 0x03}, {0x28, 0x40}, // XPM0-XPM2, line high impedance
};

constexpr std::uint8_t Falc56Version = 0x05;
constexpr std::uint8_t Falc56ChipId = 0x03; // version 1.2 B13

// Two higher than on the FALC-LH from FMR0 on; VSTR and the chip identification apart.
constexpr FalcRegisterOffset Falc56Offsets[] = {
    {FalcReg::Fmr0, 0x1C},     {FalcReg::Fmr1, 0x1D}, {FalcReg::Fmr2, 0x1E},   {FalcReg::XswFmr4, 0x20},
    {FalcReg::XspFmr5, 0x21},  {FalcReg::Xpm0, 0x26}, {FalcReg::Xpm1, 0x27},   {FalcReg::Xpm2, 0x28},
    {FalcReg::Xsa4Xdl1, 0x2C}, {FalcReg::Lim0, 0x36}, {FalcReg::Lim1, 0x37},   {FalcReg::Vstr, 0x4A},
    {FalcReg::Idle, 0x2B},     {FalcReg::Icb1, 0x32}, {FalcReg::ChipId, 0xEC},
};
} // namespace

Falc56Chip::Falc56Chip() : FalcChip(Layout()) {}

const FalcChipLayout& Falc56Chip::Layout()
{
    // Built on first use, so that a chip made during static initialisation finds it.
    static const FalcChipLayout layout = {
        "FALC56",
        0x100,
        FalcBuildOffsets(Falc56Offsets, sizeof(Falc56Offsets) / sizeof(Falc56Offsets[0])),
        Falc56Ranges,
        sizeof(Falc56Ranges) / sizeof(Falc56Ranges[0]),
        Falc56PowerOn,
        sizeof(Falc56PowerOn) / sizeof(Falc56PowerOn[0]),
        Falc56Version,
        Falc56ChipId,
    };
    return layout;
}

} // namespace ZorCard
