// The card's two I/O windows and the registers of its control window.
#pragma once

#include <cstdint>

namespace ZorCard
{

// Sizes of the two I/O windows the card decodes.
constexpr std::uint32_t kControlWindowSize = 16;
constexpr std::uint32_t kPagedWindowSize = 32;

// Direct 8-bit control registers (index = offset in the control window).
enum ControlRegister : std::uint32_t
{
    VD_NICPC_COR = 0,    // mirror of the configuration option register
    VD_NICPC_IER = 4,    // interrupt enable, bit n enables pending source n
    VD_NICPC_CPI = 6,    // pending interrupts, read only
    VD_NICPC_RST = 8,    // reset lines, bit n set holds line n asserted
    VD_NICPC_GP = 10,    // general purpose: termination, amplifier, clock bits
    VD_NICPC_PAGE = 12,  // page of the paged window and card interrupt enable
    VD_B2MP_CLKCTL = 14, // clock control, Plus family only
};

// Pending register bits (VD_NICPC_CPI); sources 0-3 are the chip slots.
constexpr std::uint8_t kCpiFramer0 = 0x01;
constexpr std::uint8_t kCpiFramer1 = 0x02;
constexpr std::uint8_t kCpiDsp0 = 0x04;
constexpr std::uint8_t kCpiDsp1 = 0x08;
constexpr std::uint8_t kCpiDsp0Timer = 0x10;
constexpr std::uint8_t kCpiDsp1Timer = 0x20;
constexpr std::uint8_t kCpiCardAbsent = 0x80;   // not gated by the enable register
constexpr std::uint8_t kCpiGatedSources = 0x3F; // what the enable register can gate
constexpr std::uint8_t kCpiCardGone = 0xFF;     // what an unplugged card reads

// Page register bits (VD_NICPC_PAGE).
constexpr std::uint8_t kPageSelectMask = 0x1F;
constexpr std::uint8_t kPageCardInterruptEnable = 0x20;

// Configuration option register bits.
constexpr std::uint8_t kCorSoftReset = 0x80;
constexpr std::uint8_t kCorLevelInterrupt = 0x40;
constexpr std::uint8_t kCorConfigIndexMask = 0x3F;

// Power-on values of the control registers: every chip held in reset,
// every source and the card interrupt disabled, page 0.
constexpr std::uint8_t kPowerOnCor = 0x00;
constexpr std::uint8_t kPowerOnIer = 0x00;
constexpr std::uint8_t kPowerOnRst = 0xFF;
constexpr std::uint8_t kPowerOnGp = 0x00;
constexpr std::uint8_t kPowerOnPage = 0x00;
constexpr std::uint8_t kPowerOnClkCtl = 0x00;

// The value every read of a card that has left the socket gives.
constexpr std::uint8_t kRemovedCardValue = 0xFF;

} // namespace ZorCard
