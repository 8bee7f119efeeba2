// The device-class requests of the signal processors, shared by the driver and the API library:
// their codes and record layouts, the processor type numbers, the attribute ids from 8 up and the
// event codes that a processor posts.
#ifndef ZOR_DSP_IOCTL_H
#define ZOR_DSP_IOCTL_H

#include <stdint.h>

#include <stddef.h>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

// Processor type numbers (ZORDSP_IO_GET_DSP_TYPE), set by the creating board or module.
enum ZorDspType : uint32_t
{
    ZOR_DSP_TYPE_NONE = 0,
    ZOR_DSP_TYPE_C548_C549 = 1,
    ZOR_DSP_TYPE_C54CST = 2,
    ZOR_DSP_TYPE_C5410A = 3,
    ZOR_DSP_TYPE_C5416 = 4,
    ZOR_DSP_TYPE_C55X = 5,
};

// Request codes.
constexpr uint32_t ZORDSP_IO_LOAD_KERNEL = ZorIoControlCode(0x99A);            // 0x222668
constexpr uint32_t ZORDSP_IO_START_PROGRAM = ZorIoControlCode(0x99B);          // 0x22266C
constexpr uint32_t ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK = ZorIoControlCode(0x99C); // 0x222670
constexpr uint32_t ZORDSP_IO_HW_RESET_ON = ZorIoControlCode(0x99D);            // 0x222674
constexpr uint32_t ZORDSP_IO_CONTROL = ZorIoControlCode(0x99E);                // 0x222678
constexpr uint32_t ZORDSP_IO_READ_DATA = ZorIoControlCode(0x99F);              // 0x22267C
constexpr uint32_t ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE = ZorIoControlCode(0x9A0); // 0x222680
constexpr uint32_t ZORDSP_IO_RESTART_PROGRAM = ZorIoControlCode(0x9A1);        // 0x222684
constexpr uint32_t ZORDSP_IO_READ_HPI = ZorIoControlCode(0x9A2);               // 0x222688
constexpr uint32_t ZORDSP_IO_WRITE_HPI = ZorIoControlCode(0x9A3);              // 0x22268C
constexpr uint32_t ZORDSP_IO_GET_DSP_TYPE = ZorIoControlCode(0x9A4);           // 0x222690
static_assert(ZORDSP_IO_LOAD_KERNEL == 0x222668u && ZORDSP_IO_GET_DSP_TYPE == 0x222690u, "code layout");
static_assert(ZORDSP_IO_CONTROL == 0x222678u && ZORDSP_IO_READ_DATA == 0x22267Cu, "code layout");

// Record sizes (request / reply) and field offsets.
constexpr uint32_t ZORDSP_HANDLE_ONLY_REQUEST_CB = 20;   // load kernel, reset on, restart, type
constexpr uint32_t ZORDSP_RESULT_REPLY_CB = 12;          // result at byte 8
constexpr uint32_t ZORDSP_START_PROGRAM_REQUEST_CB = 28; // +20 run address, +24 start flag
constexpr uint32_t ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB =
    292; // +20 command, +24 count, +28 address, +32 page, +36 words
constexpr uint32_t ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB = 26; // +20 image pointer, +24 16-bit element count
constexpr uint32_t ZORDSP_HPI_WINDOW_REQUEST_CB = 32; // +20 DSP address, +24 word count, +28 buffer pointer
constexpr uint32_t ZORDSP_DSP_TYPE_REPLY_CB = 16;     // +8 type, +12 result

constexpr uint32_t ZORDSP_FIELD_1 = 20;
constexpr uint32_t ZORDSP_FIELD_2 = 24;
constexpr uint32_t ZORDSP_FIELD_3 = 28;
constexpr uint32_t ZORDSP_FIELD_4 = 32;
constexpr uint32_t ZORDSP_BLOCK_WORDS_OFFSET = 36;
constexpr uint32_t ZORDSP_REPLY_RESULT_OFFSET = 8;
constexpr uint32_t ZORDSP_REPLY_TYPE_RESULT_OFFSET = 12;

// The records as the API library fills and reads them (fields packed, little-endian).
constexpr uint32_t ZORDSP_BLOCK_DATA_CB = 256;       // data area of a download block
constexpr uint32_t ZORDSP_IO_CONTROL_DATA_CB = 1984; // data areas of the user-program request

#pragma pack(push, 1)

// ZORDSP_IO_START_PROGRAM: the flag is carried for the program; the driver does not read it.
struct ZorDspStartProgramRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDsp;
    uint32_t m_nEntry;
    uint32_t m_nStartFlag;
};

// ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK: m_nCount words (or, on a byte-addressed processor, bytes
// with m_nCommand and m_nPage not filled) to m_nAddress.
struct ZorDspDownloadBlockRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDsp;
    uint32_t m_nCommand;
    uint32_t m_nCount;
    uint32_t m_nAddress;
    int32_t m_nPage;
    uint8_t m_aData[ZORDSP_BLOCK_DATA_CB];
};

// ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE: a command-stream image in the caller's memory.
struct ZorDspDownloadImageRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDsp;
    uint32_t m_nImage; // its address
    uint16_t m_nWords;
};

// ZORDSP_IO_READ_HPI, ZORDSP_IO_WRITE_HPI: the driver reaches the caller's buffer directly.
struct ZorDspHpiWindowRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDsp;
    uint32_t m_nAddress;
    uint32_t m_nWords;
    uint32_t m_nBuffer; // its address
};

// ZORDSP_IO_GET_DSP_TYPE reply (request: the handle only).
struct ZorDspTypeReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nDspType;
    uint32_t m_rc;
};

// ZORDSP_IO_CONTROL, to a user program's logical device: the length counts the command word.
struct ZorDspIoControlRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nLength;
    uint32_t m_nReplyCapacity;
    uint32_t m_nWord7;
    uint32_t m_nWord8;
    uint16_t m_nCommand;
    uint8_t m_aData[ZORDSP_IO_CONTROL_DATA_CB];
};
struct ZorDspIoControlReply
{
    ZorIoReplyHead m_head;
    uint32_t m_rc;
    uint16_t m_nReplyLength;
    uint8_t m_aData[ZORDSP_IO_CONTROL_DATA_CB];
};

// ZORDSP_IO_READ_DATA: the second and third words travel in swapped places.
struct ZorDspReadDataRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDsp;
    uint32_t m_nFirst;
    uint32_t m_nThird;
    uint32_t m_nSecond;
};
struct ZorDspReadDataReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nOut1;
    uint32_t m_nOut2;
    uint32_t m_rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorDspStartProgramRequest) == ZORDSP_START_PROGRAM_REQUEST_CB, "layout");
static_assert(sizeof(ZorDspDownloadBlockRequest) == ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB &&
                  offsetof(ZorDspDownloadBlockRequest, m_aData) == ZORDSP_BLOCK_WORDS_OFFSET,
              "layout");
static_assert(sizeof(ZorDspDownloadImageRequest) == ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB, "layout");
static_assert(sizeof(ZorDspHpiWindowRequest) == ZORDSP_HPI_WINDOW_REQUEST_CB, "layout");
static_assert(sizeof(ZorDspTypeReply) == ZORDSP_DSP_TYPE_REPLY_CB &&
                  offsetof(ZorDspTypeReply, m_rc) == ZORDSP_REPLY_TYPE_RESULT_OFFSET,
              "layout");
static_assert(sizeof(ZorDspIoControlRequest) == 2022 && offsetof(ZorDspIoControlRequest, m_aData) == 38,
              "layout");
static_assert(sizeof(ZorDspIoControlReply) == 1998 && offsetof(ZorDspIoControlReply, m_aData) == 14,
              "layout");
static_assert(sizeof(ZorDspReadDataRequest) == 32 && sizeof(ZorDspReadDataReply) == 20, "layout");

// Attributes of the C54x processors.
enum ZorDspAttribute : uint32_t
{
    ZOR_ATTR_DSP_RING_STAT0 = 8,
    ZOR_ATTR_DSP_RING_STAT1 = 9,
    ZOR_ATTR_DSP_STAT2 = 10,
    ZOR_ATTR_DSP_STAT3 = 11,
    ZOR_ATTR_DSP_STAT4 = 12,
    ZOR_ATTR_DSP_EVENT_BUF_START_ADDR = 13,
    ZOR_ATTR_DSP_EVENT_BUF_LEN = 14,
    ZOR_ATTR_DSP_EVENT_BUF_PROCESSING_ADDR = 15,
    ZOR_ATTR_DSP_IOCTL_CODE_ADDR = 16,
    ZOR_ATTR_DSP_IOCTL_DATA_MAX_SIZE = 17,
    ZOR_ATTR_DSP_EVENT_HAS_HANDLE = 18,
    ZOR_ATTR_DSP_EVENT_HAS_TASK_REF = 19,
    ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP = 20,
    ZOR_ATTR_DSP_IOCTL_HAS_HANDLE = 21,
    ZOR_ATTR_DSP_IOCTL_HAS_TASK_REF = 22,
    ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT = 23,
    ZOR_ATTR_DSP_SYSTEM_VALUE = 24,
    ZOR_ATTR_DSP_LAST = ZOR_ATTR_DSP_SYSTEM_VALUE,
};

// Event codes of the C54x processors.
enum ZorDspEvent : int32_t
{
    ZOR_DSP_EVENT_RX_OVERFLOW = 0,
    ZOR_DSP_EVENT_INTERNAL_ERROR = 1,
    ZOR_DSP_EVENT_UNKNOWN_SYSTEM_NOTIFY = 2,
    ZOR_DSP_EVENT_UNKNOWN_HANDLE = 3,
    ZOR_DSP_EVENT_FREQUENCY_TOO_HIGH = 4,
    ZOR_DSP_EVENT_FATAL = 5,
    ZOR_DSP_EVENT_FREQUENCY_SERIOUS = 6,
    ZOR_DSP_EVENT_COUNT = 7,
};

#endif
