// The JTAG test-bus controller's I/O controls: a debug command on its pins and the instruction-
// and data-register scans, with their request records. The reply is the 12-byte result reply
// (the 32-bit word at byte 8). Shared by the driver and the API library.
#ifndef ZOR_JTAG_IOCTL_H
#define ZOR_JTAG_IOCTL_H

#include <stdint.h>

#include <ZorDeviceIoctl.h>

constexpr uint32_t ZORJTAG_IO_CONTROL = ZorIoControlCode(0x99A);   // 0x222668
constexpr uint32_t ZORJTAG_IO_SCAN_IR = ZorIoControlCode(0x99B);   // 0x22266C
constexpr uint32_t ZORJTAG_IO_SCAN_DR = ZorIoControlCode(0x99C);   // 0x222670
static_assert(ZORJTAG_IO_CONTROL == 0x222668u && ZORJTAG_IO_SCAN_IR == 0x22266Cu && ZORJTAG_IO_SCAN_DR == 0x222670u,
              "code layout");

// Scan chains 0-6 of a request (TMS pins 1-7).
constexpr uint32_t ZOR_JTAG_CHAINS = 7;

#pragma pack(push, 1)
struct ZorJtagControlRequest
{
    uint8_t aReserved[16];
    uint32_t hTbc;       // handle of the controller
    uint32_t nCommand;   // a debug command on the pins
};

// Vectors are text, one '0' or '1' a bit, the first character shifted last, ending in a NUL
// inside their buffer; the capture buffer takes as many characters and a NUL.
struct ZorJtagScanRequest
{
    uint8_t aReserved[16];
    uint32_t hTbc;
    uint32_t nChain;          // 0-6
    uint32_t nVector;         // address of the vector
    uint32_t cbVector;        // its buffer's length
    uint32_t nCapture;        // address of the capture buffer
    uint32_t cbCapture;       // its length
};

struct ZorJtagReply
{
    uint8_t aReserved[8];
    uint32_t nResult;         // the command's value or the scan's result code
};
#pragma pack(pop)

static_assert(sizeof(ZorJtagControlRequest) == 24, "request size");
static_assert(sizeof(ZorJtagScanRequest) == 40, "request size");
static_assert(sizeof(ZorJtagReply) == 12, "reply size");

#endif
