// The requests of the data converter and data mixer (device types -18 and -19), shared by the
// driver and the API library.
#ifndef ZOR_DATA_IOCTL_H
#define ZOR_DATA_IOCTL_H

#include <stdint.h>

#include <ZorClassRequestRecords.h>
#include <ZorDeviceIoctl.h>

constexpr uint32_t ZORDATA_IO_CONVERTER_INIT = ZorIoControlCode(0x99A); // 0x222668

static_assert(ZORDATA_IO_CONVERTER_INIT == 0x222668u, "code layout");

// +20 first, +24 second (reply ZorResultReply).
using ZorDataConverterInitRequest = ZorHandleWordsRequest<2>;

static_assert(sizeof(ZorDataConverterInitRequest) == 28, "layout");

#endif
