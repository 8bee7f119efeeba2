// What one time slot of one frame carries for the HDLC controllers: an octet
// of a frame, a flag (between frames, or closing one), an abort, or nothing
// (the slot is not one of the transmitter's HDLC time slots).
#pragma once

#include <cstdint>

namespace ZorCard
{

enum class FalcHdlcSymbolKind : std::uint8_t
{
    None,
    Flag,
    Data,
    Abort,
};

struct FalcHdlcSymbol
{
    FalcHdlcSymbolKind kind;
    std::uint8_t nOctet;
};

} // namespace ZorCard
