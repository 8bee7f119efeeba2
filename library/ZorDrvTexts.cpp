// The texts of event codes and result codes, as the addressed device's class gives them.
#include <string.h>

#include <ZorDeviceRecords.h>
#include <ZorHwDll.h>
#include "library/ZorLibTransport.h"

ZOR_RESULT ZorDrvEventCode2String(ZOR_HANDLE hDevice, int32_t nEventCode, uint32_t cbBuffer, char* pszBuffer)
{
    ZorEventTextRequest request{};
    request.m_hDevice = hDevice;
    request.m_nSizeLimit = cbBuffer;
    request.m_nEventCode = nEventCode;
    ZorEventTextReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_EVENT_CODE_2_STRING, request, reply);

    // The reply's text need not end in a NUL; the caller's copy always does.
    if (pszBuffer != nullptr && cbBuffer != 0)
    {
        size_t cbLimit = cbBuffer - 1 < ZOR_EVENT_TEXT_CB ? cbBuffer - 1 : ZOR_EVENT_TEXT_CB;
        size_t cbText = strnlen(reply.m_szText, cbLimit);
        memcpy(pszBuffer, reply.m_szText, cbText);
        pszBuffer[cbText] = '\0';
    }
    return rc;
}

ZOR_RESULT ZorDrvResultCode2String(ZOR_HANDLE hDevice, ZOR_RESULT rc, uint32_t cbBuffer, char* pszBuffer)
{
    // The buffer is the driver's to write: it puts the text straight in and refuses one that is
    // not the caller's memory with its own code, so the library does not touch it.
    ZorResultTextRequest request{};
    request.m_hDevice = hDevice;
    request.m_rcToTranslate = ZorRcFromResult(rc);
    request.m_nBufferAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pszBuffer));
    request.m_cbBuffer = cbBuffer;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_RESULT_CODE_2_STRING, request, reply);
}
