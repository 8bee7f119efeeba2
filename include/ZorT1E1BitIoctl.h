// The signalling-bit requests of a T1/E1 framer, sent to its bit-access logical devices (E1 ABCD
// bits -25, E1 Sa and Si bits -24, T1 robbed bits -23, T1 DL bits -38), with their request and
// reply records. Shared by the driver and the API library.
//
// The byte-valued fields travel as single bytes; in the 14-byte replies the result word follows
// the two output bytes without alignment. Every record is little-endian and packed.
#ifndef ZOR_T1E1_BIT_IOCTL_H
#define ZOR_T1E1_BIT_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORT1E1_IO_T1_SET_ROB_BIT_DATA = ZorIoControlCode(0x9A8);              // 0x2226A0
constexpr uint32_t ZORT1E1_IO_T1_GET_ROB_BIT_DATA = ZorIoControlCode(0x9A9);              // 0x2226A4
constexpr uint32_t ZORT1E1_IO_E1_SET_ABCD_BIT_DATA = ZorIoControlCode(0x9AA);             // 0x2226A8
constexpr uint32_t ZORT1E1_IO_E1_GET_ABCD_BIT_DATA = ZorIoControlCode(0x9AB);             // 0x2226AC
constexpr uint32_t ZORT1E1_IO_E1_GET_SA_BIT = ZorIoControlCode(0x9AC);                    // 0x2226B0
constexpr uint32_t ZORT1E1_IO_E1_SET_SA_BIT = ZorIoControlCode(0x9AD);                    // 0x2226B4
constexpr uint32_t ZORT1E1_IO_E1_GET_SI_BIT = ZorIoControlCode(0x9AE);                    // 0x2226B8
constexpr uint32_t ZORT1E1_IO_E1_SET_SI_BIT = ZorIoControlCode(0x9AF);                    // 0x2226BC
constexpr uint32_t ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA = ZorIoControlCode(0x9BF);  // 0x2226FC
constexpr uint32_t ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA = ZorIoControlCode(0x9C0);  // 0x222700
constexpr uint32_t ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA = ZorIoControlCode(0x9C1); // 0x222704
constexpr uint32_t ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA = ZorIoControlCode(0x9C2); // 0x222708
constexpr uint32_t ZORT1E1_IO_T1_SET_DL_BIT_DATA = ZorIoControlCode(0x9C3);               // 0x22270C

static_assert(ZORT1E1_IO_T1_SET_ROB_BIT_DATA == 0x2226A0u && ZORT1E1_IO_E1_SET_SI_BIT == 0x2226BCu,
              "code layout");
static_assert(ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA == 0x2226FCu &&
                  ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA == 0x222708u &&
                  ZORT1E1_IO_T1_SET_DL_BIT_DATA == 0x22270Cu,
              "code layout");

// The bit-mask block: four 32-bit words A, B, C, D in the framer's layout.
constexpr uint32_t ZOR_T1E1_BIT_BLOCK_CB = 16;

// Requests without a record of their own:
//   ZORT1E1_IO_T1_SET_DL_BIT_DATA       ZorHandleWordsRequest<1> (the bits)     -> ZorResultReply
//   ZORT1E1_IO_T1_GET_ROB_BIT_DATA      ZorHandleRequest                        -> ZorT1E1BitBlockReply
//   ZORT1E1_IO_E1_GET_ABCD_BIT_DATA     ZorHandleRequest                        -> ZorT1E1BitBlockReply
//   ZORT1E1_IO_E1_GET_SI_BIT            ZorHandleRequest                        -> ZorT1E1BytePairReply
//   ZORT1E1_IO_E1_GET_SA_BIT            ZorHandleWordsRequest<1> (the index)    -> ZorT1E1SaBitReply
//   ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA
//                                       ZorHandleWordsRequest<1> (the channel)  -> ZorT1E1BytePairReply

#pragma pack(push, 1)

// ZORT1E1_IO_T1_SET_ROB_BIT_DATA and ZORT1E1_IO_E1_SET_ABCD_BIT_DATA.
struct ZorT1E1BitBlockRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint8_t m_abBlock[ZOR_T1E1_BIT_BLOCK_CB];
};

struct ZorT1E1BitBlockReply
{
    ZorIoReplyHead m_head;
    uint8_t m_abBlock[ZOR_T1E1_BIT_BLOCK_CB];
    uint32_t m_rc;
};

// A word and a byte: the channelized sets (channel, nibble) and the Sa-bit set (index, value).
// The byte after the value is not used.
struct ZorT1E1WordByteRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nWord;
    uint8_t m_nByte;
    uint8_t m_nUnused;
};

// ZORT1E1_IO_E1_SET_SI_BIT: the two Si bits, one byte each.
struct ZorT1E1SiBitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint8_t m_nSi1;
    uint8_t m_nSi2;
};

// Two output bytes and the result right behind them: the channelized reads use the first byte,
// the Si-bit read both.
struct ZorT1E1BytePairReply
{
    ZorIoReplyHead m_head;
    uint8_t m_nFirst;
    uint8_t m_nSecond;
    uint32_t m_rc;
};

// ZORT1E1_IO_E1_GET_SA_BIT: the Sa byte in a word of its own.
struct ZorT1E1SaBitReply
{
    ZorIoReplyHead m_head;
    uint8_t m_nValue;
    uint8_t m_anUnused[3];
    uint32_t m_rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorT1E1BitBlockRequest) == 36 && offsetof(ZorT1E1BitBlockRequest, m_abBlock) == 20,
              "layout");
static_assert(sizeof(ZorT1E1BitBlockReply) == 28 && offsetof(ZorT1E1BitBlockReply, m_rc) == 24, "layout");
static_assert(sizeof(ZorT1E1WordByteRequest) == 26 && offsetof(ZorT1E1WordByteRequest, m_nByte) == 24,
              "layout");
static_assert(sizeof(ZorT1E1SiBitRequest) == 22 && offsetof(ZorT1E1SiBitRequest, m_nSi2) == 21, "layout");
static_assert(sizeof(ZorT1E1BytePairReply) == 14 && offsetof(ZorT1E1BytePairReply, m_rc) == 10, "layout");
static_assert(sizeof(ZorT1E1SaBitReply) == 16 && offsetof(ZorT1E1SaBitReply, m_rc) == 12, "layout");

#endif
