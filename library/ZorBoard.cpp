// The board family and the watchdog start: one request each, no local checks.
#include <ZorBoardIoctl.h>
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include <ZorHwDllBoard.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"

ZOR_RESULT ZorBrdSetClocks(ZOR_HANDLE hBoard, uint32_t nFirst, uint32_t nClockSource)
{
    return ZorLibSendWords(ZORBRD_IO_SET_CLOCKS, hBoard, nFirst, nClockSource);
}

ZOR_RESULT ZorBrdTssConstByte(ZOR_HANDLE hTss, uint32_t nHighway, uint32_t nTimeSlot, uint32_t nValue)
{
    ZorBrdTssConstByteRequest request{};
    request.hTss = hTss;
    request.nHighway = nHighway;
    request.nTimeSlot = nTimeSlot;
    request.nValue = ZorLibLow8(nValue);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORBRD_IO_TSS_CONST_BYTE, request, reply);
}

ZOR_RESULT ZorBrdCodecSetLaw(ZOR_HANDLE hCodec, uint32_t nLaw)
{
    return ZorLibSendWords(ZORBRD_IO_CODEC_SET_LAW, hCodec, nLaw);
}

// No field of the request is filled. The driver completes it as unsupported without writing the
// reply, so the result is the unanswered code the transport put there.
ZOR_RESULT ZorStartWatchdogTimer()
{
    ZorHandleRequest request{};
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_START_WATCHDOG_TIMER, request, reply);
}
