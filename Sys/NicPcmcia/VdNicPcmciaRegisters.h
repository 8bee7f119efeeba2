// The PCMCIA card's registers as the board sees them: the 16 direct control registers of the
// 16-byte window with their bits, the paged register address space behind the 32-byte window,
// and where the identity texts lie in it.
#pragma once

#include "Osa/OsaTypes.h"

// Direct 8-bit control registers (index = offset in the control window).
enum BoardControlRegister : DWORD
{
    VD_NICPC_COR = 0,    // mirror of the configuration option register
    VD_NICPC_IER = 4,    // interrupt enable: bit n enables source n
    VD_NICPC_CPI = 6,    // pending interrupts, read only
    VD_NICPC_RST = 8,    // reset: bit n holds reset line n asserted
    VD_NICPC_GP = 10,    // general purpose: termination, amplifier and clock bits
    VD_NICPC_PAGE = 12,  // page of the paged window and the card interrupt enable
    VD_B2MP_CLKCTL = 14, // clock control of the Plus card family
    VD_NICPC_CONTROL_REGISTERS = 16
};

// Values of the control registers after the board's initialisation.
constexpr BYTE VD_NICPC_IER_ALL_DISABLED = 0x00;
constexpr BYTE VD_NICPC_RST_ALL_ASSERTED = 0xFF;
constexpr BYTE VD_NICPC_GP_CLEARED = 0x00;
constexpr BYTE VD_NICPC_PAGE_CLEARED = 0x00; // page 0, card interrupt disabled

// VD_NICPC_COR: level-mode interrupt on the standard card's first firmware.
constexpr BYTE VD_NICPC_COR_LEVEL_IRQ = 0x40;

// VD_NICPC_CPI: pending sources. Framer i is bit i, processor i bit i + 2.
constexpr BYTE VD_NICPC_CPI_FRAMER0 = 0x01;
constexpr BYTE VD_NICPC_CPI_FRAMER1 = 0x02;
constexpr BYTE VD_NICPC_CPI_DSP0 = 0x04;
constexpr BYTE VD_NICPC_CPI_DSP1 = 0x08;
constexpr BYTE VD_NICPC_CPI_DSP0_TIMER = 0x10;
constexpr BYTE VD_NICPC_CPI_DSP1_TIMER = 0x20;
constexpr BYTE VD_NICPC_CPI_CARD_ABSENT = 0x80;
constexpr BYTE VD_NICPC_CPI_CARD_GONE = 0xFF; // what every read of a pulled card gives
// The bits that the interrupt service acts on: the chips' sources and the card-absent bit.
// The timers and bit 6 are never enabled and belong to no chip.
constexpr BYTE VD_NICPC_CPI_SERVED = VD_NICPC_CPI_FRAMER0 | VD_NICPC_CPI_FRAMER1 | VD_NICPC_CPI_DSP0 |
                                     VD_NICPC_CPI_DSP1 | VD_NICPC_CPI_CARD_ABSENT;

// VD_NICPC_PAGE bits.
constexpr BYTE VD_NICPC_PAGE_SELECT_MASK = 0x1F;
constexpr BYTE VD_NICPC_PAGE_CARD_IRQ_ENABLE = 0x20;

// Bits of the 8-bit control registers that the reset and interrupt tables may name.
constexpr LONG VD_NICPC_REGISTER_BITS = 8;

// Paged register address a: page (((a & 0xFF) >> 5) + (a >> 10)) & 0x1F, offset a & 0x1F.
// Bits 9-8 take no part.
constexpr DWORD VD_NICPC_PAGED_WINDOW_CB = 32;
constexpr DWORD VD_NICPC_OFFSET_MASK = VD_NICPC_PAGED_WINDOW_CB - 1;
constexpr DWORD VD_NICPC_LOW_PAGE_SHIFT = 5;
constexpr DWORD VD_NICPC_HIGH_PAGE_SHIFT = 10;

constexpr BYTE PagedRegisterPage(DWORD nAddress)
{
    return static_cast<BYTE>(
        (((nAddress & 0xFFu) >> VD_NICPC_LOW_PAGE_SHIFT) + (nAddress >> VD_NICPC_HIGH_PAGE_SHIFT)) &
        VD_NICPC_PAGE_SELECT_MASK);
}

constexpr DWORD PagedRegisterOffset(DWORD nAddress)
{
    return nAddress & VD_NICPC_OFFSET_MASK;
}

// Identity memory, read byte by byte through the paged window. A region whose first byte reads
// VD_NICPC_IDENTITY_ERASED is not programmed.
enum BoardIdentityLayout : DWORD
{
    VD_NICPC_ID_SERIAL_NUMBER = 0x000,  // 32 bytes
    VD_NICPC_ID_FIRMWARE_BUILD = 0x400, // 16 bytes
    VD_NICPC_ID_CIS_REV = 0x410,        // 16 bytes
    VD_NICPC_ID_USER_STRING = 0x800     // 32 bytes
};
constexpr BYTE VD_NICPC_IDENTITY_ERASED = 0xFF;
