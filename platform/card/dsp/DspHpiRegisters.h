// Host port interface (HPI) of a C54x processor as the card's window shows it.
//
// Each 16-bit HPI register is two byte ports. The chip offset is decoded like the
// HPI-8 pins: bits 1-2 are HCNTL (which register), bit 3 is HBIL (first or second
// byte of the pair); bit 0 is not decoded and odd offsets reach nothing. The
// byte-order bit of HPIC is not used by this card: the first byte is always
// bits 8-15 of the word and the second byte bits 0-7.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspHpi
{

// HCNTL selections (register index = offset bits 1-2).
constexpr std::uint32_t kRegHpic = 0;          // control
constexpr std::uint32_t kRegHpidIncrement = 1; // data, HPIA steps by one per access
constexpr std::uint32_t kRegHpia = 2;          // address (or XHPIA when selected)
constexpr std::uint32_t kRegHpidFixed = 3;     // data, HPIA unchanged
constexpr std::uint32_t kRegisterCount = 4;

// Chip offsets of the byte ports.
constexpr std::uint32_t kOffsetHpicHigh = 0x00;
constexpr std::uint32_t kOffsetHpidIncrementHigh = 0x02;
constexpr std::uint32_t kOffsetHpiaHigh = 0x04;
constexpr std::uint32_t kOffsetHpidFixedHigh = 0x06;
constexpr std::uint32_t kSecondByteOffset = 0x08; // HBIL: bits 0-7 of the word
constexpr std::uint32_t kOffsetSpan = 0x10;       // offsets 0x00-0x0F belong to one processor

constexpr std::uint32_t kOffsetUndecodedBit = 0x01;
constexpr std::uint32_t kOffsetRegisterShift = 1;
constexpr std::uint32_t kOffsetRegisterMask = 0x03;

// HPIC bits, given in both bytes of the word by the host.
constexpr std::uint16_t kHpicBob = 0x0101;    // byte order: not used on this card
constexpr std::uint16_t kHpicDspInt = 0x0404; // write 1: interrupt the processor
constexpr std::uint16_t kHpicHint = 0x0808;   // read: HINT raised; write 1: clear HINT
constexpr std::uint16_t kHpicXhpia = 0x1010;  // HPIA accesses reach XHPIA (C5400x only)
constexpr std::uint8_t kHpicByteDspInt = 0x04;
constexpr std::uint8_t kHpicByteHint = 0x08;
constexpr std::uint8_t kHpicByteXhpia = 0x10;

// Addresses are 24 bits: XHPIA bits 16-23, HPIA bits 0-15.
constexpr std::uint32_t kPageShift = 16;
constexpr std::uint32_t kPageWords = 0x10000;
constexpr std::uint32_t kOffsetInPageMask = 0xFFFF;

} // namespace DspHpi

} // namespace ZorCard
