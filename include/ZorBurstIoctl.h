// The requests of the burst device (device type 43, which no device of this driver reports),
// shared by the driver and the API library.
#ifndef ZOR_BURST_IOCTL_H
#define ZOR_BURST_IOCTL_H

#include <stdint.h>

#include <ZorClassRequestRecords.h>
#include <ZorDeviceIoctl.h>

constexpr uint32_t ZORBURST_IO_SEND_DATA = ZorIoControlCode(0x99A); // 0x222668
constexpr uint32_t ZORBURST_IO_READ_DATA = ZorIoControlCode(0x99B); // 0x22266C

static_assert(ZORBURST_IO_SEND_DATA == 0x222668u && ZORBURST_IO_READ_DATA == 0x22266Cu, "code layout");

// Both requests: +20 first, +24 second, +28 the caller's in-out word; the reply (ZorValueReply)
// carries the word back at +8.
using ZorBurstRequest = ZorHandleWordsRequest<3>;

static_assert(sizeof(ZorBurstRequest) == 32, "layout");

#endif
