// What one framer's transmitter puts on its line in one 125 microsecond frame,
// as the far end's receiver takes it: line state, signalling, the HDLC symbols
// and the octet of every time slot.
#pragma once

#include "platform/card/falc/FalcHdlcSymbol.h"
#include "platform/card/falc/FalcRegisters.h"

#include <cstdint>

namespace ZorCard
{

// The signalling a multiframe carries, taken from the transmitter's registers
// at the multiframe's start.
struct FalcSignallingImage
{
    std::uint8_t abXs[FalcSignallingRegisters];
    std::uint8_t abXsa[FalcSaRegisters]; // XSA4-XSA8 / XDL1-XDL3
    std::uint8_t nXsw;
    std::uint8_t nXsp;
    bool bCas;             // E1 CAS / T1 robbed bits are sent
    bool bSaFromRegisters; // Sa (DL) bits from XSA (XDL), else from XSW
};

struct FalcLineFrame
{
    bool bSignal; // the transmitter drives the line
    bool bT1;
    std::uint8_t nFrameFormat;
    bool bCrc4Multiframe;
    bool bAis;
    bool bAuxiliaryPattern; // E1: the unframed 1010 pattern instead of frames
    bool bRemoteAlarm;
    bool bMultiframeEnd;               // the last frame of a multiframe: its signalling is complete
    std::uint32_t nMultiframePosition; // the frame's place in its multiframe, from 0
    FalcSignallingImage signalling;
    FalcHdlcSymbol aHdlc[FalcTimeSlots];
    std::uint8_t abPayload[FalcTimeSlots]; // the octet of each time slot (T1: slots 1-24)
};

} // namespace ZorCard
