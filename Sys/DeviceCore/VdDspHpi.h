// The host port interface (HPI) of the C54x processors as the driver drives it: the register
// indexes, the control words, the bootstrap kernel's mailbox and relocation stub, the boot
// loader's entry words and the waits of the boot protocols.
#pragma once

#include "Osa/OsaTypes.h"

// Register indexes (the first argument of WriteReg16 / ReadReg16). The byte with bits 8-15 of
// register r lies at StartAddr + r x stride and goes first; bits 0-7 at StartAddr + (r + 8) x stride.
constexpr DWORD VD_DSP_HPIC_REG = 0;         // control
constexpr DWORD VD_DSP_HPID_INC_REG = 2;     // data, HPIA steps by one per access
constexpr DWORD VD_DSP_HPIA_REG = 4;         // address (XHPIA while selected)
constexpr DWORD VD_DSP_HPID_REG = 6;         // data, HPIA unchanged
constexpr DWORD VD_DSP_HPI_LOW_BYTE_REG = 8; // distance of a register's second byte

// HPIC words: the same bit pattern in both bytes, as the chip requires.
constexpr WORD VD_DSP_HPIC_CLEAR = 0x0000;
constexpr WORD VD_DSP_HPIC_DSPINT = 0x0404; // interrupts the processor
constexpr WORD VD_DSP_HPIC_HINT = 0x0808;   // written: clears HINT; read: HINT raised
constexpr WORD VD_DSP_HPIC_HINT_DSPINT = 0x0C0C;
constexpr WORD VD_DSP_HPIC_XHPIA = 0x1010; // HPIA accesses reach XHPIA
constexpr WORD VD_DSP_HPIC_XHPIA_HINT = 0x1818;
constexpr WORD VD_DSP_XHPIA_PAGE_BOTH_BYTES = 0x0101; // XHPIA takes the page in both bytes

// Addresses: 16 bits in HPIA, the page (bits 16-23) in XHPIA.
constexpr DWORD VD_DSP_PAGE_SHIFT = 16;
constexpr DWORD VD_DSP_PAGE_MASK = 0xFF;
constexpr DWORD VD_DSP_PAGE_WORDS = 0x10000;
constexpr DWORD VD_DSP_OFFSET_MASK = 0xFFFF;

// HPI self test.
constexpr WORD VD_DSP_HPI_TEST_PATTERN = 0x5AA5;
constexpr DWORD VD_DSP_HPI_TEST_WORDS = 2048;
// Where the kernel variant's self test leaves HPIA.
constexpr WORD VD_DSP_HPI_TEST_PARK_ADDR = 0x07FF;

// Bootstrap kernel mailbox: the command block at 0x1000, also the memory window of the
// kernel variant (0x1000-0x17FF).
constexpr DWORD VD_DSP_KERNEL_MAILBOX_ADDR = 0x1000;
constexpr DWORD VD_DSP_KERNEL_MAILBOX_END = 0x1800;
constexpr DWORD VD_DSP_KERNEL_WINDOW_WORDS = VD_DSP_KERNEL_MAILBOX_END - VD_DSP_KERNEL_MAILBOX_ADDR;
constexpr WORD VD_DSP_KERNEL_CMD_LOAD_PAGE0 = 0;  // {0, address, count - 1, command word}
constexpr WORD VD_DSP_KERNEL_CMD_LOAD_PAGE12 = 1; // {1, command word, count - 1, address}
constexpr WORD VD_DSP_KERNEL_CMD_RUN = 2;         // {2, run address}
constexpr DWORD VD_DSP_KERNEL_BLOCK_HEADER_WORDS = 4;

// Relocation stub in front of the kernel image at 0x8000: copies b words to a and enters a.
constexpr DWORD VD_DSP_STUB_ADDR = 0x8000;
constexpr WORD VD_DSP_STUB_OP0 = 0x7710;
constexpr WORD VD_DSP_STUB_OP1 = 0x1008;
constexpr WORD VD_DSP_STUB_OP2 = 0xF070;
constexpr WORD VD_DSP_STUB_OP4 = 0x7190;
constexpr WORD VD_DSP_STUB_OP6 = 0xF073;
constexpr WORD VD_DSP_KERNEL_DEST_ADDR = 0x80;

// Program blocks: the request carries room for this many words.
constexpr DWORD VD_DSP_BLOCK_MAX_WORDS = 128;
constexpr DWORD VD_DSP_BLOCK_PAGE_MAX = 2;

// C5400x boot loader: the entry address goes into two fixed words of page 0; the write of the
// second starts the program. Words below 0x0080 belong to the loader.
constexpr DWORD VD_DSP_BOOT_ENTRY_HIGH_ADDR = 0x007E;
constexpr DWORD VD_DSP_BOOT_ENTRY_LOW_ADDR = 0x007F;
constexpr DWORD VD_DSP_BOOT_LOADER_WORDS = 0x0080;
constexpr DWORD VD_DSP_C5400X_CLEAR_WORDS = VD_DSP_PAGE_WORDS - VD_DSP_BOOT_LOADER_WORDS;

// Waits.
constexpr DWORD VD_DSP_KERNEL_HINT_TIMEOUT_MS = 500; // the kernel announces itself
constexpr DWORD VD_DSP_BLOCK_HINT_TIMEOUT_MS = 250;  // the kernel took a block
constexpr DWORD VD_DSP_HINT_SETTLE_US = 45;
constexpr DWORD VD_DSP_HINT_POLL_PAUSE_US = VD_DSP_HINT_SETTLE_US; // between two looks at HINT
constexpr DWORD VD_DSP_RESET_SETTLE_US = 1000;
constexpr DWORD VD_DSP_RUN_SETTLE_US = 100000;
constexpr DWORD VD_DSP_XHPIA_SETTLE_US = 100;
constexpr DWORD VD_DSP_RESET_PULSE_US = 10;

// Command-stream images: pairs (register index, value); this index waits for the kernel.
constexpr WORD VD_DSP_IMAGE_WAIT_MARK = 0xFFFF;
