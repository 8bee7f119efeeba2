// The library's three program-image formats, as the builder writes them, the runner walks them
// and the firmware generator makes them. All are arrays of 16-bit words.
//
//   word records:   signature, then records {address high, address low, n high, n low, n words}
//   byte records:   signature, then records {address high, address low, n high, n low,
//                   (n + 1) / 2 words, byte 2k low and byte 2k + 1 high in word k}
//   command stream: blocks of (opcode, value) pairs: start, header, data, end, terminator
#pragma once

#include <stdint.h>

// The first five words of a record image; the last tells the kind.
constexpr uint32_t ZOR_DSP_SIGNATURE_WORDS = 5;
constexpr uint16_t ZOR_DSP_SIGNATURE_KIND_WORD = 1;
constexpr uint16_t ZOR_DSP_SIGNATURE_KIND_BYTE = 2;
constexpr uint16_t ZOR_DSP_WORD_RECORD_SIGNATURE[ZOR_DSP_SIGNATURE_WORDS] = {0x54AB, 0x6D2E, 0x1010, 0x1C1C,
                                                                             ZOR_DSP_SIGNATURE_KIND_WORD};
constexpr uint16_t ZOR_DSP_BYTE_RECORD_SIGNATURE[ZOR_DSP_SIGNATURE_WORDS] = {0x54AB, 0x6D2E, 0x1010, 0x1C1C,
                                                                             ZOR_DSP_SIGNATURE_KIND_BYTE};

// A record's header words, 32-bit address and count each high half first.
enum ZorDspRecordWord : uint32_t
{
    ZOR_DSP_RECORD_ADDRESS_HIGH = 0,
    ZOR_DSP_RECORD_ADDRESS_LOW = 1,
    ZOR_DSP_RECORD_COUNT_HIGH = 2,
    ZOR_DSP_RECORD_COUNT_LOW = 3,
    ZOR_DSP_RECORD_HEADER_WORDS = 4,
};

// A record goes to the processor as one download block: at most the block's 256 data bytes.
constexpr uint32_t ZOR_DSP_RECORD_MAX_WORDS = 128;
constexpr uint32_t ZOR_DSP_RECORD_MAX_BYTES = 256;
// The download block of a word record: command 0 to the memory page that names "any".
constexpr uint32_t ZOR_DSP_WORD_RECORD_COMMAND = 0;
constexpr int32_t ZOR_DSP_WORD_RECORD_PAGE = 10;

// Command-stream pairs. Opcodes 2 and 4 write a value to the host-port register of that index;
// 0xFFFF waits for the processor.
constexpr uint16_t ZOR_DSP_STREAM_OP_DATA = 2;
constexpr uint16_t ZOR_DSP_STREAM_OP_START = 4;
constexpr uint16_t ZOR_DSP_STREAM_START_VALUE = 0x0FFF;
constexpr uint16_t ZOR_DSP_STREAM_OP_END = 0;
constexpr uint16_t ZOR_DSP_STREAM_END_VALUE = 0x0808;
constexpr uint16_t ZOR_DSP_STREAM_OP_TERMINATOR = 0xFFFF;
constexpr uint16_t ZOR_DSP_STREAM_TERMINATOR_VALUE = 0xFFFF;
// The kernel's block header: page 0 {0, address, n - 1, command}, pages 1 and 2
// {1, command, n - 1, address}; other pages carry none.
constexpr uint16_t ZOR_DSP_STREAM_HEADER_PAGE0 = 0;
constexpr uint16_t ZOR_DSP_STREAM_HEADER_PAGE12 = 1;
constexpr uint32_t ZOR_DSP_STREAM_HEADER_PAIRS = 4;
// Pairs of a block around its data: start, header, end, terminator.
constexpr uint32_t ZOR_DSP_STREAM_BLOCK_FRAME_PAIRS = 3 + ZOR_DSP_STREAM_HEADER_PAIRS;

// The loader's command word for every block it sends or builds, and the largest block of 16-bit
// words a version-2 file yields.
constexpr uint16_t ZOR_DSP_LOADER_COMMAND = 0x1004;
constexpr uint32_t ZOR_DSP_STREAM_BLOCK_MAX_WORDS = 128;
