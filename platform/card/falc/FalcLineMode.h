// How a framer is set up for its line, as its registers say: T1 or E1, the
// frame format, the multiframe, and what the transmitter puts on the line.
#pragma once

#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

constexpr std::uint32_t FalcFramesPerSecond = 8000;

struct FalcLineMode
{
    bool bT1;
    std::uint8_t nFrameFormat; // T1: 0 F12, 1 F4, 2 ESF, 3 F72
    bool bCrc4Transmit;        // E1: the CRC4 multiframe is sent
    bool bCrc4Receive;         // E1: the CRC4 multiframe is expected
    std::uint32_t nMultiframeFrames;

    static FalcLineMode FromRegisters(const FalcRegisterFile& registers);
};

} // namespace ZorCard
