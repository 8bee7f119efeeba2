// HDLC senders: set-up, frames sent once or repeated, flush. No local handle checks; a frame is
// checked only against the library's length limit.
#include <string.h>

#include <ZorHdlcIoctl.h>
#include <ZorHwDll.h>
#include <ZorHwDllHdlc.h>
#include "library/ZorHdlcRc.h"
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"

// Sets up senders, sends frames once or repeatedly, and stops or flushes them. Plain and repeated
// frames share ZorLibSendFrame, while an SS7 frame needs its own request because a header travels
// with it. Each frame function tests the length before anything is sent and has its own code for a
// refusal, so the code tells which call refused.
ZOR_RESULT ZorHdlcSenderInit(ZOR_HANDLE hSender, uint32_t nParam1, uint32_t nParam2, uint32_t nParam3,
                             uint32_t nParam4, uint32_t nParam5, uint32_t nParam6)
{
    return ZorLibSendWords(ZORHDLC_IO_INIT_SENDER, hSender, nParam1, nParam2, nParam3, nParam4, nParam5,
                           nParam6);
}

ZOR_RESULT ZorHdlcSendData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame, uint32_t nTag,
                           uint32_t nReserved)
{
    // A frame of exactly ZOR_HDLC_MAX_FRAME_CB bytes passes, and so does a length of 0.
    if (cbFrame > ZOR_HDLC_MAX_FRAME_CB)
        return ZOR_RC_HDLC_SEND_DATA_TOO_LONG;
    return ZorLibSendFrame(ZORHDLC_IO_SEND_DATA, hSender, pFrame, cbFrame, nTag, nReserved);
}

ZOR_RESULT ZorHdlcSS7SendData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame,
                              const uint8_t* pHeader, uint32_t nTag, uint32_t nReserved)
{
    if (cbFrame > ZOR_HDLC_MAX_FRAME_CB)
        return ZOR_RC_HDLC_SS7_SEND_DATA_TOO_LONG;
    ZorHdlcSs7SendDataRequest request{};
    request.m_hDevice = hSender;
    request.m_cbFrame = cbFrame;
    // The header is copied into the request, always at its full fixed size, so pHeader must not be
    // null and must have that many readable bytes.
    memcpy(request.m_aHeader, pHeader, sizeof(request.m_aHeader));
    request.m_nTag = nTag;
    request.m_nReserved = nReserved;
    // Unlike the header, the frame goes as an address and must stay readable until Exchange
    // returns.
    request.m_nFrameAddress = ZorLibAddressWord(pFrame);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORHDLC_IO_SS7_SEND_DATA, request, reply);
}

ZOR_RESULT ZorHdlcStartRepeatData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame, uint32_t nTag,
                                  uint32_t nReserved)
{
    // Repeated frames have a limit of their own, so a length that ZorHdlcSendData accepts is not
    // thereby accepted here.
    if (cbFrame > ZOR_HDLC_MAX_REPEAT_FRAME_CB)
        return ZOR_RC_HDLC_START_REPEAT_TOO_LONG;
    return ZorLibSendFrame(ZORHDLC_IO_START_REPEAT_DATA, hSender, pFrame, cbFrame, nTag, nReserved);
}

ZOR_RESULT ZorHdlcStopRepeatData(ZOR_HANDLE hSender)
{
    // The caller names only the sender, not a frame or tag, so it cannot choose one repeated frame
    // to stop.
    return ZorLibSendHandle(ZORHDLC_IO_STOP_REPEAT_DATA, hSender);
}

ZOR_RESULT ZorHdlcSenderFlush(ZOR_HANDLE hSender)
{
    return ZorLibSendHandle(ZORHDLC_IO_SENDER_FLUSH, hSender);
}
