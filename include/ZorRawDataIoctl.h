// The requests of the transparent-data senders and receivers (device types -16 and -17), shared
// by the driver and the API library. The initialisers are packed on 2-byte boundaries: a byte
// parameter takes two bytes, so the words after it start at +26 and +30.
#ifndef ZOR_RAW_DATA_IOCTL_H
#define ZOR_RAW_DATA_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorClassRequestRecords.h>
#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORRAWDATA_IO_SENDER_INIT = ZorIoControlCode(0x99A);   // 0x222668
constexpr uint32_t ZORRAWDATA_IO_RECEIVER_INIT = ZorIoControlCode(0x99B); // 0x22266C
constexpr uint32_t ZORRAWDATA_IO_SEND_DATA = ZorIoControlCode(0x99C);     // 0x222670
constexpr uint32_t ZORRAWDATA_IO_READ_DATA = ZorIoControlCode(0x99D);     // 0x222674
constexpr uint32_t ZORRAWDATA_IO_SENDER_FLUSH = ZorIoControlCode(0x9A0);  // 0x222680

static_assert(ZORRAWDATA_IO_SENDER_INIT == 0x222668u && ZORRAWDATA_IO_RECEIVER_INIT == 0x22266Cu &&
                  ZORRAWDATA_IO_SEND_DATA == 0x222670u && ZORRAWDATA_IO_READ_DATA == 0x222674u &&
                  ZORRAWDATA_IO_SENDER_FLUSH == 0x222680u,
              "code layout");

// Requests without a record of their own:
//   ZORRAWDATA_IO_SEND_DATA      ZorFrameSendRequest   -> ZorResultReply
//   ZORRAWDATA_IO_READ_DATA      ZorBufferReadRequest  -> ZorRawDataReadReply
//   ZORRAWDATA_IO_SENDER_FLUSH   ZorHandleRequest      -> ZorResultReply

#pragma pack(push, 1)

// ZORRAWDATA_IO_SENDER_INIT (reply ZorResultReply).
struct ZorRawDataSenderInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nParam1;
    uint8_t m_nParam2; // the low byte of the caller's word
    uint8_t m_nUnfilled;
    uint32_t m_nParam3;
};

// ZORRAWDATA_IO_RECEIVER_INIT (reply ZorResultReply).
struct ZorRawDataReceiverInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nParam1;
    uint8_t m_nParam2; // the low byte of the caller's word
    uint8_t m_nUnfilled;
    uint32_t m_nParam3;
    uint32_t m_nParam4;
};

// ZORRAWDATA_IO_READ_DATA.
struct ZorRawDataReadReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nFirst;
    uint32_t m_nSecond;
    uint32_t m_rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorRawDataSenderInitRequest) == 30 &&
                  offsetof(ZorRawDataSenderInitRequest, m_nParam2) == 24 &&
                  offsetof(ZorRawDataSenderInitRequest, m_nParam3) == 26,
              "layout");
static_assert(sizeof(ZorRawDataReceiverInitRequest) == 34 &&
                  offsetof(ZorRawDataReceiverInitRequest, m_nParam2) == 24 &&
                  offsetof(ZorRawDataReceiverInitRequest, m_nParam3) == 26 &&
                  offsetof(ZorRawDataReceiverInitRequest, m_nParam4) == 30,
              "layout");
static_assert(sizeof(ZorRawDataReadReply) == 20 && offsetof(ZorRawDataReadReply, m_nSecond) == 12 &&
                  offsetof(ZorRawDataReadReply, m_rc) == 16,
              "layout");

#endif
