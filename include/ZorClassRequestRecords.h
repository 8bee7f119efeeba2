// Request and reply records that the requests of several device classes share: a handle and a
// few parameter words, a frame handed over by address, a caller's buffer filled by the driver.
// Little-endian and packed, like every record of ZorDriverIoctl.h; the sizes are exact.
#ifndef ZOR_CLASS_REQUEST_RECORDS_H
#define ZOR_CLASS_REQUEST_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDriverIoctl.h>

#pragma pack(push, 1)

// The addressed handle, then nWords parameter words in the caller's order (+20, +24, ...).
template <uint32_t nWords> struct ZorHandleWordsRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_anWord[nWords];
};

// A frame or block that the driver reads from the caller's memory while it serves the request:
// the HDLC send and repeat requests and the transparent-data send.
struct ZorFrameSendRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_cbFrame;
    uint32_t m_nTag;          // travels with the queued request
    uint32_t m_nReserved;     // the caller's last argument; no sender of this driver reads it
    uint32_t m_nFrameAddress; // the caller's frame
};

// A caller's buffer that the driver fills while it serves the request: the HDLC and
// transparent-data reads.
struct ZorBufferReadRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_cbBuffer;
    uint32_t m_nBufferAddress;
};

#pragma pack(pop)

static_assert(sizeof(ZorHandleWordsRequest<1>) == 24 && offsetof(ZorHandleWordsRequest<1>, m_anWord) == 20,
              "layout");
static_assert(sizeof(ZorHandleWordsRequest<7>) == 48, "layout");
static_assert(sizeof(ZorFrameSendRequest) == 36 && offsetof(ZorFrameSendRequest, m_cbFrame) == 20 &&
                  offsetof(ZorFrameSendRequest, m_nTag) == 24 &&
                  offsetof(ZorFrameSendRequest, m_nReserved) == 28 &&
                  offsetof(ZorFrameSendRequest, m_nFrameAddress) == 32,
              "layout");
static_assert(sizeof(ZorBufferReadRequest) == 28 && offsetof(ZorBufferReadRequest, m_cbBuffer) == 20 &&
                  offsetof(ZorBufferReadRequest, m_nBufferAddress) == 24,
              "layout");

#endif
