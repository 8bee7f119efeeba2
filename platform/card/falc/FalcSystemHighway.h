// The framer's system side and the payload of its line's time slots.
//
// Each frame the system highway hands the transmitter one octet per time slot (XDI) and the
// receiver hands the highway the octet of each time slot it took off the line (RDO). On the
// line a time slot carries what the highway handed over, except:
// - E1 time slot 0 carries the framing: the frame alignment word (0x9B) in the even frames of
//   the multiframe and the service word (Si 1, bit 2 set, the A bit of XSW.XRA, Sa4-Sa8 of
//   XSW) in the odd ones;
// - with E1 CAS on (XSP.CAS) time slot 16 carries the signalling: in frame k of the multiframe
//   the octet of XS(k+1) taken at the multiframe's start (XS1: the multiframe alignment);
// - a time slot of the HDLC controller carries its HDLC symbol (flag 0x7E, abort 0xFF);
// - a time slot marked in ICB1-ICB4 carries the idle code of IDLE (ICB1 bit 7 is E1 time
//   slot 0 and T1 time slot 1);
// - AIS is all ones, the E1 auxiliary pattern 0x55 in every octet.
// T1 time slots 1-24 are the system highway's slots 1-24; its slots 0 and 25-31 carry nothing.
// A slot nobody drives on the highway reads all ones (the bus is pulled up). The receiver
// hands all ones while it has no signal or no frame alignment.
#pragma once

#include "platform/card/falc/FalcLineFrame.h"
#include "platform/card/falc/FalcLineMode.h"
#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

class FalcSystemHighway
{
public:
    static constexpr std::uint8_t kAllOnes = 0xFF;
    static constexpr std::uint8_t kFrameAlignmentWord = 0x9B;
    static constexpr std::uint8_t kServiceWord = 0xC0; // Si 1, bit 2 set; A and Sa bits added
    static constexpr std::uint8_t kServiceWordA = 0x20;
    static constexpr std::uint8_t kAuxiliaryPattern = 0x55;
    static constexpr std::uint8_t kHdlcFlag = 0x7E;
    static constexpr std::uint8_t kHdlcAbort = 0xFF;
    static constexpr std::uint32_t kE1SignallingSlot = 16;

    explicit FalcSystemHighway(const FalcRegisterFile& registers);

    // Power-on: nothing driven, the receiver hands all ones.
    void Clear();

    // The octet the highway hands the transmitter for its next frame on system slot nSlot.
    void Drive(std::uint32_t nSlot, std::uint8_t nOctet);
    // The octet the receiver handed the highway on system slot nSlot in its last frame.
    std::uint8_t Received(std::uint32_t nSlot) const;

    // Fills the payload of a frame whose line state, signalling and HDLC symbols are in place;
    // the octets driven for it are taken.
    void Transmit(const FalcLineMode& mode, FalcLineFrame* pFrame);
    // What the receiver hands the highway from a received frame; null: no signal or no
    // alignment.
    void Receive(const FalcLineMode& mode, const FalcLineFrame* pFrame);

private:
    // The idle channel bits of the four idle channel registers, bit 31 for channel 0: read once
    // per frame, not once per time slot.
    std::uint32_t IdleChannels() const;
    std::uint8_t E1Framing(std::uint32_t nMultiframePosition) const;
    static std::uint8_t HdlcOctet(const FalcHdlcSymbol& symbol);

    const FalcRegisterFile& m_registers;
    std::uint8_t m_abDriven[FalcTimeSlots];
    std::uint8_t m_abReceived[FalcTimeSlots];
};

} // namespace ZorCard
