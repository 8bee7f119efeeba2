// The requests of the HDLC senders and receivers (device types -21 and -22), shared by the driver
// and the API library: their codes and records. The codes count from the first device-class code
// and mean something only to an HDLC sender or receiver.
#ifndef ZOR_HDLC_IOCTL_H
#define ZOR_HDLC_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorClassRequestRecords.h>
#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORHDLC_IO_INIT_SENDER = ZorIoControlCode(0x99A);            // 0x222668
constexpr uint32_t ZORHDLC_IO_INIT_RECEIVER = ZorIoControlCode(0x99B);          // 0x22266C
constexpr uint32_t ZORHDLC_IO_SEND_DATA = ZorIoControlCode(0x99C);              // 0x222670
constexpr uint32_t ZORHDLC_IO_READ_DATA = ZorIoControlCode(0x99D);              // 0x222674
constexpr uint32_t ZORHDLC_IO_SS7_GET_RECEIVE_STATUS = ZorIoControlCode(0x9A0); // 0x222680
constexpr uint32_t ZORHDLC_IO_SS7_SET_FILTER = ZorIoControlCode(0x9A1);         // 0x222684
constexpr uint32_t ZORHDLC_IO_SS7_GET_FILTER = ZorIoControlCode(0x9A2);         // 0x222688
constexpr uint32_t ZORHDLC_IO_SS7_SEND_DATA = ZorIoControlCode(0x9A3);          // 0x22268C
constexpr uint32_t ZORHDLC_IO_START_REPEAT_DATA = ZorIoControlCode(0x9A4);      // 0x222690
constexpr uint32_t ZORHDLC_IO_STOP_REPEAT_DATA = ZorIoControlCode(0x9A5);       // 0x222694
constexpr uint32_t ZORHDLC_IO_READ_DATA_EX = ZorIoControlCode(0x9A6);           // 0x222698
constexpr uint32_t ZORHDLC_IO_SENDER_FLUSH = ZorIoControlCode(0x9A7);           // 0x22269C

static_assert(ZORHDLC_IO_INIT_SENDER == 0x222668u && ZORHDLC_IO_INIT_RECEIVER == 0x22266Cu &&
                  ZORHDLC_IO_SEND_DATA == 0x222670u && ZORHDLC_IO_READ_DATA == 0x222674u,
              "code layout");
static_assert(ZORHDLC_IO_SS7_GET_RECEIVE_STATUS == 0x222680u && ZORHDLC_IO_SS7_SET_FILTER == 0x222684u &&
                  ZORHDLC_IO_SS7_GET_FILTER == 0x222688u && ZORHDLC_IO_SS7_SEND_DATA == 0x22268Cu,
              "code layout");
static_assert(ZORHDLC_IO_START_REPEAT_DATA == 0x222690u && ZORHDLC_IO_STOP_REPEAT_DATA == 0x222694u &&
                  ZORHDLC_IO_READ_DATA_EX == 0x222698u && ZORHDLC_IO_SENDER_FLUSH == 0x22269Cu,
              "code layout");

// The SS7 send request carries the first three bytes of the signal unit's header.
constexpr uint32_t ZOR_HDLC_SS7_HEADER_CB = 3;
// The receive time stamp of a frame.
constexpr uint32_t ZOR_HDLC_TAG_CB = 8;
// The four status bytes of the SS7 receive status.
constexpr uint32_t ZOR_HDLC_SS7_STATUS_BYTES = 4;

// Requests without a record of their own:
//   ZORHDLC_IO_INIT_SENDER         ZorHdlcSenderInitRequest    -> ZorResultReply
//   ZORHDLC_IO_INIT_RECEIVER       ZorHdlcReceiverInitRequest  -> ZorResultReply
//   ZORHDLC_IO_SEND_DATA           ZorFrameSendRequest         -> ZorResultReply
//   ZORHDLC_IO_START_REPEAT_DATA   ZorFrameSendRequest         -> ZorResultReply
//   ZORHDLC_IO_STOP_REPEAT_DATA    ZorHandleRequest            -> ZorResultReply
//   ZORHDLC_IO_SENDER_FLUSH        ZorHandleRequest            -> ZorResultReply
//   ZORHDLC_IO_READ_DATA           ZorBufferReadRequest        -> ZorHdlcReadDataReply
//   ZORHDLC_IO_READ_DATA_EX        ZorHdlcReadDataExRequest    -> ZorValueReply (frames stored)
//   ZORHDLC_IO_SS7_GET_RECEIVE_STATUS  ZorHandleRequest        -> ZorHdlcSs7ReceiveStatusReply
//   ZORHDLC_IO_SS7_SET_FILTER      ZorHandleWordsRequest<1>    -> ZorResultReply
//   ZORHDLC_IO_SS7_GET_FILTER      ZorHandleRequest            -> ZorValueReply (the filter)
using ZorHdlcSenderInitRequest = ZorHandleWordsRequest<6>;
using ZorHdlcReceiverInitRequest = ZorHandleWordsRequest<7>;

#pragma pack(push, 1)

// ZORHDLC_IO_SS7_SEND_DATA: as ZorFrameSendRequest, with the header bytes after the length.
struct ZorHdlcSs7SendDataRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_cbFrame;
    uint8_t m_aHeader[ZOR_HDLC_SS7_HEADER_CB];
    uint8_t m_nUnfilled;
    uint32_t m_nTag;
    uint32_t m_nReserved;
    uint32_t m_nFrameAddress;
};

// ZORHDLC_IO_READ_DATA: one frame into the caller's buffer.
struct ZorHdlcReadDataReply
{
    ZorIoReplyHead m_head;
    uint32_t m_cbFrame;
    uint32_t m_nSequence;
    uint32_t m_nStatus;
    uint8_t m_aTag[ZOR_HDLC_TAG_CB]; // the receive time stamp
    uint32_t m_rc;
};

// ZORHDLC_IO_READ_DATA_EX: as many frames as fit, up to maxFrames, one after the other.
struct ZorHdlcReadDataExRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nBufferAddress;
    uint32_t m_cbBuffer;
    uint32_t m_nMaxFrames;
    uint32_t m_bTruncate;
};

// ZORHDLC_IO_SS7_GET_RECEIVE_STATUS.
struct ZorHdlcSs7ReceiveStatusReply
{
    ZorIoReplyHead m_head;
    uint32_t m_anWord[3];
    uint8_t m_aStatus[ZOR_HDLC_SS7_STATUS_BYTES];
    uint32_t m_rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorHdlcSenderInitRequest) == 44 && sizeof(ZorHdlcReceiverInitRequest) == 48, "layout");
static_assert(sizeof(ZorHdlcSs7SendDataRequest) == 40 &&
                  offsetof(ZorHdlcSs7SendDataRequest, m_aHeader) == 24 &&
                  offsetof(ZorHdlcSs7SendDataRequest, m_nTag) == 28 &&
                  offsetof(ZorHdlcSs7SendDataRequest, m_nReserved) == 32 &&
                  offsetof(ZorHdlcSs7SendDataRequest, m_nFrameAddress) == 36,
              "layout");
static_assert(sizeof(ZorHdlcReadDataReply) == 32 && offsetof(ZorHdlcReadDataReply, m_cbFrame) == 8 &&
                  offsetof(ZorHdlcReadDataReply, m_nStatus) == 16 &&
                  offsetof(ZorHdlcReadDataReply, m_aTag) == 20 && offsetof(ZorHdlcReadDataReply, m_rc) == 28,
              "layout");
static_assert(sizeof(ZorHdlcReadDataExRequest) == 36 &&
                  offsetof(ZorHdlcReadDataExRequest, m_nBufferAddress) == 20 &&
                  offsetof(ZorHdlcReadDataExRequest, m_bTruncate) == 32,
              "layout");
static_assert(sizeof(ZorHdlcSs7ReceiveStatusReply) == 28 &&
                  offsetof(ZorHdlcSs7ReceiveStatusReply, m_aStatus) == 20 &&
                  offsetof(ZorHdlcSs7ReceiveStatusReply, m_rc) == 24,
              "layout");

#endif
