// The driver's clock, the one that stamps every event record.
#include <string.h>

#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorLibTransport.h"

ZOR_RESULT ZorDrvGetCurrentTime(void* pTime)
{
    ZorHandleRequest request{};
    ZorCurrentTimeReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_GET_CURRENT_TIME, request, reply);
    if (pTime != nullptr)
        memcpy(pTime, &reply.m_nTime, sizeof(reply.m_nTime));
    return rc;
}
