/*
 * Builds a chip's register offset table by laying its own list over the offsets shared by both
 * framers.
 */
#include "platform/card/falc/FalcChipLayout.h"

namespace ZorCard
{

namespace
{
// Where the FALC-LH and the FALC56 agree.
constexpr FalcRegisterOffset CommonOffsets[] = {
    {FalcReg::Fifo, 0x00},    {FalcReg::Cmdr, 0x02}, {FalcReg::Mode, 0x03},     {FalcReg::Ipc, 0x08},
    {FalcReg::Ccr1, 0x09},    {FalcReg::Ccr2, 0x0A}, {FalcReg::Rtr1, 0x0C},     {FalcReg::Ttr1, 0x10},
    {FalcReg::Imr0, 0x14},    {FalcReg::Frs0, 0x4C}, {FalcReg::Frs1, 0x4D},     {FalcReg::RswFrs2, 0x4E},
    {FalcReg::RspFrs3, 0x4F}, {FalcReg::Fecl, 0x50}, {FalcReg::Rsa4Rdl1, 0x5C}, {FalcReg::Sis, 0x64},
    {FalcReg::Rsis, 0x65},    {FalcReg::Rbcl, 0x66}, {FalcReg::Rbch, 0x67},     {FalcReg::Isr0, 0x68},
    {FalcReg::Gis, 0x6E},     {FalcReg::Xs1, 0x70},
};
} // namespace

FalcOffsetTable FalcBuildOffsets(const FalcRegisterOffset* pOwn, std::uint32_t nOwn)
{
    // Every entry starts as absent, so a register in neither list cannot be mistaken for offset 0,
    // which is the FIFO. The chip's own entries go in last and win over a common entry for the
    // same register.
    FalcOffsetTable table{};
    table.fill(FalcNoRegister);
    for (const FalcRegisterOffset& entry : CommonOffsets)
        table[static_cast<std::uint32_t>(entry.reg)] = entry.nOffset;
    for (std::uint32_t i = 0; i < nOwn; ++i)
        table[static_cast<std::uint32_t>(pOwn[i].reg)] = pOwn[i].nOffset;
    return table;
}

} // namespace ZorCard
