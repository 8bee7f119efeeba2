// HDLC receivers: set-up, reading frames, and the SS7 status and filter. No local handle checks.
// The readers copy their outputs from the reply in every case; the transport has already put a
// failure's code in the reply's result word.
#include <string.h>

#include <ZorHdlcIoctl.h>
#include <ZorHwDll.h>
#include <ZorHwDllHdlc.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

// Sets up HDLC receivers, reads their frames and handles the SS7 status and filter. Calls that fit
// a common request shape go through the shared helpers; ZorHdlcReadDataEx fills its own request
// and uses ZorLibTransport directly. Each returns the result it gets unchanged, and a caller must
// test it before trusting the outputs.
ZOR_RESULT ZorHdlcReceiverInit(ZOR_HANDLE hReceiver, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                               uint32_t nParam4, uint32_t nParam5, uint32_t nParam6, uint32_t nParam7)
{
    return ZorLibSendWords(ZORHDLC_IO_INIT_RECEIVER, hReceiver, nParam1, nParam2, nParam3, nParam4, nParam5,
                           nParam6, nParam7);
}

ZOR_RESULT ZorHdlcReadData(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer, uint32_t* pcbFrame,
                           uint32_t* pnSequence, uint32_t* pnStatus, void* pTag)
{
    ZorHdlcReadDataReply reply{};
    ZOR_RESULT rc = ZorLibReadIntoBuffer(ZORHDLC_IO_READ_DATA, hReceiver, pBuffer, cbBuffer, reply);
    // The length is handed on as the reply gives it, without a comparison with cbBuffer here.
    ZorLibStore(pcbFrame, reply.m_cbFrame);
    ZorLibStore(pnSequence, reply.m_nSequence);
    ZorLibStore(pnStatus, reply.m_nStatus);
    // pTag is untyped and comes without a size: the caller must provide room for all of m_aTag.
    ZorLibStoreBytes(pTag, reply.m_aTag, sizeof(reply.m_aTag));
    return rc;
}

ZOR_RESULT ZorHdlcReadDataEx(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer, uint32_t nMaxFrames,
                             uint32_t bTruncate, uint32_t* pnFrames)
{
    ZorHdlcReadDataExRequest request{};
    request.m_hDevice = hReceiver;
    // Only the buffer's address goes into the request, so the buffer must hold cbBuffer bytes and
    // stay valid until Exchange returns.
    request.m_nBufferAddress = ZorLibAddressWord(pBuffer);
    request.m_cbBuffer = cbBuffer;
    request.m_nMaxFrames = nMaxFrames;
    // Passed on as given, not reduced to 0 or 1.
    request.m_bTruncate = bTruncate;
    ZorValueReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORHDLC_IO_READ_DATA_EX, request, reply);
    // The reply brings back just the number stored here; no frame bytes pass through it.
    ZorLibStore(pnFrames, reply.m_nValue);
    return rc;
}

ZOR_RESULT ZorHdlcSS7GetReceiveStatus(ZOR_HANDLE hReceiver, uint32_t* pFirst, uint32_t* pSecond,
                                      uint32_t* pThird, uint8_t* pFour)
{
    ZorHdlcSs7ReceiveStatusReply reply{};
    ZOR_RESULT rc = ZorLibQuery(ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, hReceiver, reply);
    ZorLibStore(pFirst, reply.m_anWord[0]);
    ZorLibStore(pSecond, reply.m_anWord[1]);
    ZorLibStore(pThird, reply.m_anWord[2]);
    // pFour receives a byte array as long as m_aStatus, not a single value, and the signature does
    // not tell the caller that size.
    ZorLibStoreBytes(pFour, reply.m_aStatus, sizeof(reply.m_aStatus));
    return rc;
}

ZOR_RESULT ZorHdlcSS7SetFilter(ZOR_HANDLE hReceiver, uint32_t nFilter)
{
    return ZorLibSendWords(ZORHDLC_IO_SS7_SET_FILTER, hReceiver, nFilter);
}

ZOR_RESULT ZorHdlcSS7GetFilter(ZOR_HANDLE hReceiver, uint32_t* pFilter)
{
    return ZorLibReadWord(ZORHDLC_IO_SS7_GET_FILTER, hReceiver, pFilter);
}
