// The transport step of every driver-bound call: one synchronous I/O control on the process's
// driver handle with the exact request and reply records, and the mapping of its failures.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "library/ZorLibTransportRc.h"

struct ZorLibTransportCodes
{
    ZOR_RESULT m_rcCallFailed;
    ZOR_RESULT m_rcNoBytes;
};

constexpr ZorLibTransportCodes ZOR_LIB_TRANSPORT_CODES = {ZOR_RC_LIB_TRANSPORT_CALL_FAILED,
                                                          ZOR_RC_LIB_TRANSPORT_NO_BYTES};
constexpr ZorLibTransportCodes ZOR_LIB_LOOKUP_CODES = {ZOR_RC_LIB_LOOKUP_CALL_FAILED,
                                                       ZOR_RC_LIB_LOOKUP_NO_BYTES};

class ZorLibTransport
{
public:
    // Sends the request. The reply's result word (at nRcOffset) is set to the unanswered code
    // before, so that a reply the driver leaves unwritten never reads as success, and holds the
    // call's result after: the driver's, or a transport failure code.
    static ZOR_RESULT Send(uint32_t nCode, void* pRequest, uint32_t cbRequest, void* pReply, uint32_t cbReply,
                           uint32_t nRcOffset, const ZorLibTransportCodes& codes = ZOR_LIB_TRANSPORT_CODES);

    // The same for fixed records whose reply ends in its m_rc word.
    template <class TRequest, class TReply>
    static ZOR_RESULT Exchange(uint32_t nCode, TRequest& request, TReply& reply)
    {
        return Send(nCode, &request, sizeof(TRequest), &reply, sizeof(TReply), offsetof(TReply, m_rc));
    }
};
