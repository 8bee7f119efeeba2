/*
 * Derives the line mode afresh from the written register values at each call and keeps no state.
 */
#include "platform/card/falc/FalcLineMode.h"

namespace ZorCard
{

namespace
{
constexpr std::uint32_t E1MultiframeFrames = 16;
constexpr std::uint32_t T1MultiframeFrames[] = {12, 4, 24, 72}; // F12, F4, ESF, F72
} // namespace

FalcLineMode FalcLineMode::FromRegisters(const FalcRegisterFile& registers)
{
    FalcLineMode mode;
    mode.bT1 = (registers.Written(FalcReg::Fmr1) & FalcBit::FMR1_PMOD) != 0;
    // E1 keeps format 0 whatever the register holds.
    mode.nFrameFormat =
        mode.bT1 ? static_cast<std::uint8_t>(registers.Written(FalcReg::XswFmr4) & FalcBit::FMR4_FM_MASK) : 0;
    mode.bCrc4Transmit = !mode.bT1 && (registers.Written(FalcReg::Fmr1) & FalcBit::FMR1_XFS) != 0;
    mode.bCrc4Receive = !mode.bT1 && (registers.Written(FalcReg::Fmr2) & FalcBit::FMR2_RFS1) != 0;
    // The masked format is the table index, so the table must keep the order of the format codes:
    // 2 gives 24 frames.
    mode.nMultiframeFrames = mode.bT1 ? T1MultiframeFrames[mode.nFrameFormat] : E1MultiframeFrames;
    return mode;
}

} // namespace ZorCard
