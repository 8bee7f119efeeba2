// The requests of the JTAG test-bus controller, shared by the driver and the API library. Bit
// strings travel as texts of '0' and '1', one character per bit, by address: the driver reads the
// vector and writes the captured bits into the caller's buffers while it serves the request.
#ifndef ZOR_JTAG_IOCTL_H
#define ZOR_JTAG_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORJTAG_IO_CONTROL = ZorIoControlCode(0x99A); // 0x222668
constexpr uint32_t ZORJTAG_IO_SCAN_IR = ZorIoControlCode(0x99B); // 0x22266C
constexpr uint32_t ZORJTAG_IO_SCAN_DR = ZorIoControlCode(0x99C); // 0x222670

static_assert(ZORJTAG_IO_CONTROL == 0x222668u && ZORJTAG_IO_SCAN_IR == 0x22266Cu &&
                  ZORJTAG_IO_SCAN_DR == 0x222670u,
              "code layout");

// Scan chains 0-6 of a request (TMS pins 1-7).
constexpr uint32_t ZOR_JTAG_CHAINS = 7;

#pragma pack(push, 1)
// ZORJTAG_IO_CONTROL: a debug command on the pins (the library sends it as a one-word handle
// request); the reply carries the command's value.
struct ZorJtagControlRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nCommand;
};

// The 12-byte reply of the three requests: the command's value or the scan's result code.
struct ZorJtagReply
{
    uint8_t m_aReserved[8];
    uint32_t m_nResult;
};

// ZORJTAG_IO_SCAN_IR and ZORJTAG_IO_SCAN_DR.
struct ZorJtagScanRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nChain;          // 0 to 6: chain c is driven on TMS pin c + 1
    uint32_t m_nVectorAddress;  // the bits to shift in, NUL-terminated
    uint32_t m_cbVector;        // its size, the NUL included
    uint32_t m_nCaptureAddress; // receives the bits shifted out, NUL-terminated
    uint32_t m_cbCapture;
};
#pragma pack(pop)

static_assert(sizeof(ZorJtagScanRequest) == 40 && offsetof(ZorJtagScanRequest, m_nVectorAddress) == 24 &&
                  offsetof(ZorJtagScanRequest, m_cbCapture) == 36,
              "layout");
static_assert(sizeof(ZorJtagControlRequest) == 24 && sizeof(ZorJtagReply) == 12, "layout");

#endif
