// Transparent-data senders and receivers. No local handle checks; a block is checked only against
// the library's length limit.
#include <ZorHwDll.h>
#include <ZorHwDllRawData.h>
#include <ZorRawDataIoctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"
#include "library/ZorRawDataRc.h"

ZOR_RESULT ZorRawDataSenderInit(ZOR_HANDLE hSender, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3)
{
    ZorRawDataSenderInitRequest request{};
    request.m_hDevice = hSender;
    request.m_nParam1 = nParam1;
    // Only the second parameter goes through ZorLibLow8; the others travel as the caller gave
    // them.
    request.m_nParam2 = ZorLibLow8(nParam2);
    request.m_nParam3 = nParam3;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORRAWDATA_IO_SENDER_INIT, request, reply);
}

// Built like the sender's set-up, with a record of its own that has room for a fourth parameter.
ZOR_RESULT ZorRawDataReceiverInit(ZOR_HANDLE hReceiver, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                                  uint32_t nParam4)
{
    ZorRawDataReceiverInitRequest request{};
    request.m_hDevice = hReceiver;
    request.m_nParam1 = nParam1;
    request.m_nParam2 = ZorLibLow8(nParam2);
    request.m_nParam3 = nParam3;
    request.m_nParam4 = nParam4;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORRAWDATA_IO_RECEIVER_INIT, request, reply);
}

ZOR_RESULT ZorRawDataSendData(ZOR_HANDLE hSender, const void* pData, uint32_t cbData, uint32_t nTag,
                              uint32_t nReserved)
{
    // A block of exactly the maximum length passes; a longer one is refused before anything is
    // sent.
    if (cbData > ZOR_RAW_DATA_MAX_BLOCK_CB)
        return ZOR_RC_RAW_DATA_SEND_DATA_TOO_LONG;
    return ZorLibSendFrame(ZORRAWDATA_IO_SEND_DATA, hSender, pData, cbData, nTag, nReserved);
}

ZOR_RESULT ZorRawDataReadData(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer, uint32_t* pFirst,
                              uint32_t* pSecond)
{
    // Zeroed, so both extra outputs read as 0 when the driver writes no reply.
    ZorRawDataReadReply reply{};
    // This call fills the reply, so the two words can be taken from it only afterwards. They are
    // stored on failure too, and either place may be null.
    ZOR_RESULT rc = ZorLibReadIntoBuffer(ZORRAWDATA_IO_READ_DATA, hReceiver, pBuffer, cbBuffer, reply);
    ZorLibStore(pFirst, reply.m_nFirst);
    ZorLibStore(pSecond, reply.m_nSecond);
    return rc;
}

ZOR_RESULT ZorRawDataSenderFlush(ZOR_HANDLE hSender)
{
    return ZorLibSendHandle(ZORRAWDATA_IO_SENDER_FLUSH, hSender);
}

// Sends nothing and ignores its arguments: the answer is the same fixed code for every handle,
// valid or not.
ZOR_RESULT ZorRawDataStartIdlePattern(ZOR_HANDLE, const void*, uint32_t)
{
    return ZOR_RC_RAW_DATA_START_IDLE_NOT_IMPLEMENTED;
}

// Like the start call, this answers with its own fixed code and leaves the sender as it was.
ZOR_RESULT ZorRawDataStopIdlePattern(ZOR_HANDLE)
{
    return ZOR_RC_RAW_DATA_STOP_IDLE_NOT_IMPLEMENTED;
}
