// The board's own I/O controls: the clock request of the two-line PCMCIA cards, with its
// request and reply records and the clock sources, and the companding law of a PCM codec, which
// the codec hands to its board. Shared by the driver and the API library.
#ifndef ZOR_BOARD_IOCTL_H
#define ZOR_BOARD_IOCTL_H

#include <stdint.h>

#include <ZorDeviceIoctl.h>

constexpr uint32_t ZORBRD_IO_SET_CLOCKS = ZorIoControlCode(0x99A); // 0x222668
static_assert(ZORBRD_IO_SET_CLOCKS == 0x222668u, "code layout");

// Clock sources (the second word of the request).
enum ZorClockSource : uint32_t
{
    ZOR_CLOCK_INTERNAL = 0,       // the board's oscillator
    ZOR_CLOCK_LINE0_RECEIVE = 10, // receive clock of line interface 0
    ZOR_CLOCK_LINE1_RECEIVE = 11, // receive clock of line interface 1
    ZOR_CLOCK_EXTERNAL = 12,
    ZOR_CLOCK_SPLIT_BOTH = 13,  // split clock, both lines synchronised to their spans
    ZOR_CLOCK_SPLIT_LINE0 = 14, // split clock, line 0 synchronised, line 1 internal
    ZOR_CLOCK_SPLIT_LINE1 = 15  // split clock, line 1 synchronised, line 0 internal
};

#pragma pack(push, 1)
// ZORBRD_IO_CODEC_SET_LAW (below), on a codec's handle.
struct ZorBrdCodecSetLawRequest
{
    uint8_t aReserved[16];
    uint32_t hCodec; // handle of the codec
    uint32_t nLaw;   // handed to the board unchanged
};

struct ZorBrdSetClocksRequest
{
    uint8_t aReserved[16];
    uint32_t hBoard;         // handle of the board
    uint32_t nFirstArgument; // passed on unchanged; no card of the system reads it
    uint32_t nClockSource;   // ZorClockSource
};

struct ZorBrdSetClocksReply
{
    uint8_t aReserved[8];
    uint32_t rc; // the result of the board's clock selection
};
#pragma pack(pop)

static_assert(sizeof(ZorBrdSetClocksRequest) == 28, "request size");
static_assert(sizeof(ZorBrdSetClocksReply) == 12, "reply size");
static_assert(sizeof(ZorBrdCodecSetLawRequest) == 24, "request size");
// The codec's reply is the 12-byte result reply of ZorBrdSetClocksReply.

// The board family's requests to the devices a board carries: the constant byte of the time-slot
// switch and the companding law of a PCM codec (which passes it on to its board).
constexpr uint32_t ZORBRD_IO_TSS_CONST_BYTE = ZorIoControlCode(0x99B); // 0x22266C
constexpr uint32_t ZORBRD_IO_CODEC_SET_LAW = ZorIoControlCode(0x99C);  // 0x222670
static_assert(ZORBRD_IO_TSS_CONST_BYTE == 0x22266Cu && ZORBRD_IO_CODEC_SET_LAW == 0x222670u, "code layout");

//   ZORBRD_IO_CODEC_SET_LAW   the codec's handle and the law (one word)  -> result only
#pragma pack(push, 1)
struct ZorBrdTssConstByteRequest
{
    uint8_t aReserved[16];
    uint32_t hTss; // handle of the time-slot switch
    uint32_t nHighway;
    uint32_t nTimeSlot;
    uint8_t nValue; // the byte sent on that time slot
    uint8_t nUnused;
};
#pragma pack(pop)

static_assert(sizeof(ZorBrdTssConstByteRequest) == 30, "request size");

#endif
