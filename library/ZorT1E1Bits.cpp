// The signalling-bit functions of a framer's bit-access devices: one request each, no local
// checks. Byte values travel as single bytes; the 16-byte blocks are copied unchanged.
#include <string.h>

#include <ZorHwDll.h>
#include <ZorHwDllT1E1.h>
#include <ZorT1E1BitIoctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// pBlock must point at as many readable bytes as m_abBlock holds, because the copy length comes
// from the request and not from the caller. The reply carries nothing for the caller; it only
// gives Exchange a place for the driver's result.
ZOR_RESULT SendBlock(uint32_t nCode, ZOR_HANDLE hDevice, const void* pBlock)
{
    ZorT1E1BitBlockRequest request{};
    request.m_hDevice = hDevice;
    memcpy(request.m_abBlock, pBlock, sizeof(request.m_abBlock));
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// The block reaches the caller whatever the result.
ZOR_RESULT ReadBlock(uint32_t nCode, ZOR_HANDLE hDevice, void* pBlock)
{
    // Cleared before the query because the copy below also runs after a failure; otherwise stray
    // stack bytes could reach the caller.
    ZorT1E1BitBlockReply reply{};
    ZOR_RESULT rc = ZorLibQuery(nCode, hDevice, reply);
    ZorLibStoreBytes(pBlock, reply.m_abBlock, sizeof(reply.m_abBlock));
    return rc;
}

// The word goes out in full, but only the low byte of nByte does: 0x1F5 is sent as 0xF5 and is not
// refused.
ZOR_RESULT SendWordAndByte(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nWord, uint32_t nByte)
{
    ZorT1E1WordByteRequest request{};
    request.m_hDevice = hDevice;
    request.m_nWord = nWord;
    request.m_nByte = ZorLibLow8(nByte);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// The handle and one word; the reply's first byte reaches pByte whatever the result.
template <class TReply>
ZOR_RESULT ReadByteOfWord(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nWord, TReply& reply)
{
    // Nothing is stored for the caller at this level. The reply comes in by reference, and the
    // calling function picks its own field from it, which lets replies of different shapes share
    // this request.
    ZorHandleWordsRequest<1> request{};
    request.m_hDevice = hDevice;
    request.m_anWord[0] = nWord;
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// Takes the first byte of the pair and ignores the second. The byte is stored whole, with no
// masking to four bits.
ZOR_RESULT ReadChannelNibble(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nChannel, uint8_t* pNibble)
{
    ZorT1E1BytePairReply reply{};
    ZOR_RESULT rc = ReadByteOfWord(nCode, hDevice, nChannel, reply);
    ZorLibStore(pNibble, reply.m_nFirst);
    return rc;
}
} // namespace

// The data travels as a full 32-bit word, unlike the per-channel setters, which cut their value to
// one byte.
ZOR_RESULT ZorT1SetDlBitData(ZOR_HANDLE hDevice, uint32_t nData)
{
    return ZorLibSendWords(ZORT1E1_IO_T1_SET_DL_BIT_DATA, hDevice, nData);
}

ZOR_RESULT ZorT1SetRobBitData(ZOR_HANDLE hDevice, const void* pBlock)
{
    return SendBlock(ZORT1E1_IO_T1_SET_ROB_BIT_DATA, hDevice, pBlock);
}

// pBlock needs room for the whole block, since the copy is made at full length even when the
// request failed.
ZOR_RESULT ZorT1GetRobBitData(ZOR_HANDLE hDevice, void* pBlock)
{
    return ReadBlock(ZORT1E1_IO_T1_GET_ROB_BIT_DATA, hDevice, pBlock);
}

// nChannel goes out as given, so a channel out of range can only be refused by the receiver and
// then shows in the returned result.
ZOR_RESULT ZorT1SetChannelizedRobBitData(ZOR_HANDLE hDevice, uint32_t nChannel, uint32_t nBits)
{
    return SendWordAndByte(ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA, hDevice, nChannel, nBits);
}

ZOR_RESULT ZorT1GetChannelizedRobBitData(ZOR_HANDLE hDevice, uint32_t nChannel, uint8_t* pBits)
{
    return ReadChannelNibble(ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, hDevice, nChannel, pBits);
}

ZOR_RESULT ZorE1SetABCDBit(ZOR_HANDLE hDevice, const void* pBlock)
{
    return SendBlock(ZORT1E1_IO_E1_SET_ABCD_BIT_DATA, hDevice, pBlock);
}

ZOR_RESULT ZorE1GetABCDBit(ZOR_HANDLE hDevice, void* pBlock)
{
    return ReadBlock(ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, hDevice, pBlock);
}

ZOR_RESULT ZorE1SetChannelizedABCDBit(ZOR_HANDLE hDevice, uint32_t nChannel, uint32_t nAbcd)
{
    return SendWordAndByte(ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA, hDevice, nChannel, nAbcd);
}

ZOR_RESULT ZorE1GetChannelizedABCDBit(ZOR_HANDLE hDevice, uint32_t nChannel, uint8_t* pAbcd)
{
    return ReadChannelNibble(ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA, hDevice, nChannel, pAbcd);
}

// The Sa reply has its own type with a single value field, so this function stores from it
// directly and does not go through ReadChannelNibble.
ZOR_RESULT ZorE1GetSaBit(ZOR_HANDLE hDevice, uint32_t nIndex, uint8_t* pValue)
{
    ZorT1E1SaBitReply reply{};
    ZOR_RESULT rc = ReadByteOfWord(ZORT1E1_IO_E1_GET_SA_BIT, hDevice, nIndex, reply);
    ZorLibStore(pValue, reply.m_nValue);
    return rc;
}

ZOR_RESULT ZorE1SetSaBit(ZOR_HANDLE hDevice, uint32_t nIndex, uint32_t nValue)
{
    return SendWordAndByte(ZORT1E1_IO_E1_SET_SA_BIT, hDevice, nIndex, nValue);
}

// No index is needed, so the handle alone is the request. Both bits come from one reply and
// therefore belong to the same reading.
ZOR_RESULT ZorE1GetSiBit(ZOR_HANDLE hDevice, uint8_t* pSi1, uint8_t* pSi2)
{
    ZorT1E1BytePairReply reply{};
    ZOR_RESULT rc = ZorLibQuery(ZORT1E1_IO_E1_GET_SI_BIT, hDevice, reply);
    ZorLibStore(pSi1, reply.m_nFirst);
    ZorLibStore(pSi2, reply.m_nSecond);
    return rc;
}

// Both values share one request, so a caller who wants to change one must also supply the other.
// Each is cut to its low byte.
ZOR_RESULT ZorE1SetSiBit(ZOR_HANDLE hDevice, uint32_t nSi1, uint32_t nSi2)
{
    ZorT1E1SiBitRequest request{};
    request.m_hDevice = hDevice;
    request.m_nSi1 = ZorLibLow8(nSi1);
    request.m_nSi2 = ZorLibLow8(nSi2);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORT1E1_IO_E1_SET_SI_BIT, request, reply);
}
