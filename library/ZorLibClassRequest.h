// The request shapes that the device-class families send again and again: a handle with a few
// words, a handle alone, a frame or buffer handed over by address.
#pragma once

#include <stdint.h>
#include <string.h>

#include <ZorClassRequestRecords.h>
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorLibAddressWord.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

// The low 16 or 8 bits of an argument, for the narrow request fields.
inline int16_t ZorLibLow16(uint32_t nValue)
{
    return static_cast<int16_t>(static_cast<uint16_t>(nValue));
}

inline uint8_t ZorLibLow8(uint32_t nValue)
{
    return static_cast<uint8_t>(nValue);
}

// The handle and the words in order from +20; the reply carries only the result.
template <class... TWords> ZOR_RESULT ZorLibSendWords(uint32_t nCode, ZOR_HANDLE hDevice, TWords... words)
{
    const uint32_t anWords[] = {static_cast<uint32_t>(words)...};
    ZorHandleWordsRequest<sizeof...(TWords)> request{};
    request.m_hDevice = hDevice;
    memcpy(request.m_anWord, anWords, sizeof(anWords));
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// The handle alone; the reply carries only the result.
inline ZOR_RESULT ZorLibSendHandle(uint32_t nCode, ZOR_HANDLE hDevice)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDevice;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// The handle alone; the reply's word reaches pValue whatever the result.
inline ZOR_RESULT ZorLibReadWord(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t* pValue)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDevice;
    ZorValueReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(nCode, request, reply);
    ZorLibStore(pValue, reply.m_nValue);
    return rc;
}

// The handle alone, and a reply record of the caller's to read from.
template <class TReply> ZOR_RESULT ZorLibQuery(uint32_t nCode, ZOR_HANDLE hDevice, TReply& reply)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDevice;
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// A frame that the driver reads from the caller's memory; the caller has checked its length.
inline ZOR_RESULT ZorLibSendFrame(uint32_t nCode, ZOR_HANDLE hDevice, const void* pFrame, uint32_t cbFrame,
                                  uint32_t nTag, uint32_t nReserved)
{
    ZorFrameSendRequest request{};
    request.m_hDevice = hDevice;
    request.m_cbFrame = cbFrame;
    request.m_nTag = nTag;
    request.m_nReserved = nReserved;
    request.m_nFrameAddress = ZorLibAddressWord(pFrame);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// A buffer that the driver fills in the caller's memory; the reply is the caller's to read.
template <class TReply>
ZOR_RESULT ZorLibReadIntoBuffer(uint32_t nCode, ZOR_HANDLE hDevice, void* pBuffer, uint32_t cbBuffer,
                                TReply& reply)
{
    ZorBufferReadRequest request{};
    request.m_hDevice = hDevice;
    request.m_cbBuffer = cbBuffer;
    request.m_nBufferAddress = ZorLibAddressWord(pBuffer);
    return ZorLibTransport::Exchange(nCode, request, reply);
}
