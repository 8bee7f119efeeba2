/*
 * Performs one driver call and leaves the same final result in the return value and in the reply's
 * result word, so a caller may read either.
 */
#include "library/ZorLibTransport.h"

#include <string.h>

#include <ZorHwDll.h>
#include "library/ZorLibConnection.h"

namespace
{
// Copied bytewise, since the reply is untyped here and the offset promises no alignment.
void WriteResultWord(void* pReply, uint32_t nRcOffset, ZOR_RESULT rc)
{
    memcpy(static_cast<uint8_t*>(pReply) + nRcOffset, &rc, sizeof(rc));
}

ZOR_RESULT ReadResultWord(const void* pReply, uint32_t nRcOffset)
{
    ZOR_RESULT rc;
    memcpy(&rc, static_cast<const uint8_t*>(pReply) + nRcOffset, sizeof(rc));
    return rc;
}
} // namespace

ZOR_RESULT ZorLibTransport::Send(uint32_t nCode, void* pRequest, uint32_t cbRequest, void* pReply,
                                 uint32_t cbReply, uint32_t nRcOffset, const ZorLibTransportCodes& codes)
{
    WriteResultWord(pReply, nRcOffset, ZOR_RC_LIB_TRANSPORT_UNANSWERED);
    uint32_t cbReturned = 0;
    ZOR_RESULT rc = OsaDeviceIoControl(ZorLibConnection::GetDriverHandle(), nCode, pRequest, cbRequest,
                                       pReply, cbReply, &cbReturned)
                        ? ReadResultWord(pReply, nRcOffset)
                        : codes.m_rcCallFailed;
    // Tested last, so it overrides the choice above: a failed call that also returned no bytes
    // reports m_rcNoBytes, not m_rcCallFailed.
    if (cbReturned == 0)
        rc = codes.m_rcNoBytes;
    WriteResultWord(pReply, nRcOffset, rc);
    return rc;
}
