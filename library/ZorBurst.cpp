// The burst device: one word out and one word back per request. No local checks, and no codes of
// the family's own.
#include <ZorBurstIoctl.h>
#include <ZorHwDll.h>
#include <ZorHwDllBurst.h>
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// A caller without an in-out word sends 0 and gets nothing back.
ZOR_RESULT ExchangeWord(uint32_t nCode, ZOR_HANDLE hBurst, uint32_t nFirst, uint32_t nSecond,
                        uint32_t* pInOut)
{
    ZorBurstRequest request{};
    request.m_hDevice = hBurst;
    request.m_anWord[0] = nFirst;
    request.m_anWord[1] = nSecond;
    request.m_anWord[2] = pInOut != nullptr ? *pInOut : 0;
    ZorValueReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(nCode, request, reply);
    ZorLibStore(pInOut, reply.m_nValue);
    return rc;
}
} // namespace

ZOR_RESULT ZorBurstSendData(ZOR_HANDLE hBurst, uint32_t nFirst, uint32_t nSecond, uint32_t* pInOut)
{
    return ExchangeWord(ZORBURST_IO_SEND_DATA, hBurst, nFirst, nSecond, pInOut);
}

ZOR_RESULT ZorBurstReadData(ZOR_HANDLE hBurst, uint32_t nFirst, uint32_t nSecond, uint32_t* pInOut)
{
    return ExchangeWord(ZORBURST_IO_READ_DATA, hBurst, nFirst, nSecond, pInOut);
}
