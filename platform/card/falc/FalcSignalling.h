// The signalling a framer sends and receives once per multiframe: E1 CAS
// (XS -> RS) with Sa and Si bits, T1 robbed bits (XS -> RS) with DL bits.
//
// The transmitter takes its registers at each multiframe's start (XMB, and in T1
// with robbed bits CASE, tell the host to write the next); the far end's receiver
// shows them at that multiframe's end (RMB; CASC when the signalling changed).
#pragma once

#include "platform/card/falc/FalcInterrupts.h"
#include "platform/card/falc/FalcLineFrame.h"
#include "platform/card/falc/FalcLineMode.h"
#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

class FalcSignalling
{
public:
    FalcSignalling(FalcRegisterFile& registers, FalcInterrupts& interrupts);

    void Clear();
    void Transmit(const FalcLineMode& mode, FalcLineFrame* pFrame);
    // Only for a frame-aligned line.
    void Receive(const FalcLineMode& mode, const FalcLineFrame& frame);

private:
    static constexpr std::uint32_t T1SignallingRegisters = 12;
    static constexpr std::uint8_t SpareBitsMask = 0x07; // XSP bits 2-0: the Si and spare bits

    FalcSignallingImage Snapshot() const;
    bool ShowSignalling(const FalcSignallingImage& image, std::uint32_t nRegisters);
    void ShowSaBits(const FalcSignallingImage& image);

    FalcRegisterFile& m_registers;
    FalcInterrupts& m_interrupts;
    std::uint32_t m_nTxFrame;
    FalcSignallingImage m_image;
};

} // namespace ZorCard
