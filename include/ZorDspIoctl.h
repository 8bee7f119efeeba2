// The device-class requests of the signal processors, shared by the driver and the API library:
// their codes and record layouts, the processor type numbers, the attribute ids from 8 up and the
// event codes that a processor posts.
#ifndef ZOR_DSP_IOCTL_H
#define ZOR_DSP_IOCTL_H

#include <stdint.h>

#include <ZorDeviceIoctl.h>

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
constexpr uint32_t ZORDSP_IO_LOAD_KERNEL = ZorIoControlCode(0x99A);             // 0x222668
constexpr uint32_t ZORDSP_IO_START_PROGRAM = ZorIoControlCode(0x99B);           // 0x22266C
constexpr uint32_t ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK = ZorIoControlCode(0x99C);  // 0x222670
constexpr uint32_t ZORDSP_IO_HW_RESET_ON = ZorIoControlCode(0x99D);             // 0x222674
constexpr uint32_t ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE = ZorIoControlCode(0x9A0);  // 0x222680
constexpr uint32_t ZORDSP_IO_RESTART_PROGRAM = ZorIoControlCode(0x9A1);         // 0x222684
constexpr uint32_t ZORDSP_IO_READ_HPI = ZorIoControlCode(0x9A2);                // 0x222688
constexpr uint32_t ZORDSP_IO_WRITE_HPI = ZorIoControlCode(0x9A3);               // 0x22268C
constexpr uint32_t ZORDSP_IO_GET_DSP_TYPE = ZorIoControlCode(0x9A4);            // 0x222690
static_assert(ZORDSP_IO_LOAD_KERNEL == 0x222668u && ZORDSP_IO_GET_DSP_TYPE == 0x222690u, "code layout");

// Record sizes (request / reply) and field offsets.
constexpr uint32_t ZORDSP_HANDLE_ONLY_REQUEST_CB = 20;      // load kernel, reset on, restart, type
constexpr uint32_t ZORDSP_RESULT_REPLY_CB = 12;             // result at byte 8
constexpr uint32_t ZORDSP_START_PROGRAM_REQUEST_CB = 28;    // +20 run address, +24 start flag
constexpr uint32_t ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB = 292;  // +20 command, +24 count, +28 address, +32 page, +36 words
constexpr uint32_t ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB = 26;   // +20 image pointer, +24 16-bit element count
constexpr uint32_t ZORDSP_HPI_WINDOW_REQUEST_CB = 32;       // +20 DSP address, +24 word count, +28 buffer pointer
constexpr uint32_t ZORDSP_DSP_TYPE_REPLY_CB = 16;           // +8 type, +12 result

constexpr uint32_t ZORDSP_FIELD_1 = 20;
constexpr uint32_t ZORDSP_FIELD_2 = 24;
constexpr uint32_t ZORDSP_FIELD_3 = 28;
constexpr uint32_t ZORDSP_FIELD_4 = 32;
constexpr uint32_t ZORDSP_BLOCK_WORDS_OFFSET = 36;
constexpr uint32_t ZORDSP_REPLY_RESULT_OFFSET = 8;
constexpr uint32_t ZORDSP_REPLY_TYPE_RESULT_OFFSET = 12;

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
