// Reading and writing device attributes; the handle -2 is answered by the library itself.
#include <string.h>

#include <ZorDeviceRecords.h>
#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibRecordBuffer.h"
#include "library/ZorLibSelfAttributes.h"
#include "library/ZorLibTransport.h"
#include "library/ZorLibValueLimit.h"

namespace
{
// The reply carries one spare byte after the value area that the request asks for.
constexpr uint32_t GET_VALUE_SPARE_CB = 1;
// The request carries one unfilled byte after the value.
constexpr uint32_t SET_VALUE_SPARE_CB = 1;
} // namespace

// Turns attribute calls into driver requests. Type queries use fixed records, while values travel
// in byte buffers sized per call: a head, the value area and one spare byte. The Bool, Uint32 and
// Sz forms only choose a pointer and a length and go through ZorDrvGetAttributeValue or
// ZorDrvSetAttributeValue, so the length limit and the handling of null pointers live in those
// two.
ZOR_RESULT ZorDrvGetAttributeType(ZOR_HANDLE hDevice, uint32_t nId, uint32_t* pType, uint32_t* pSize,
                                  uint32_t* pReadOnly)
{
    if (hDevice == ZOR_HANDLE_LIBRARY)
        return ZorLibSelfAttributes::GetType(nId, pType, pSize, pReadOnly);
    ZorAttributeIdRequest request{};
    request.m_hDevice = hDevice;
    request.m_nId = nId;
    ZorAttributeTypeReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_GET_ATTRIBUTE_TYPE, request, reply);
    ZorLibStore(pType, reply.m_nType);
    ZorLibStore(pSize, reply.m_nSize);
    ZorLibStore(pReadOnly, reply.m_bReadOnly);
    return rc;
}

ZOR_RESULT ZorDrvGetAttributeValue(ZOR_HANDLE hDevice, uint32_t nId, void* pBuffer, uint32_t cbBuffer,
                                   uint32_t* pcbReturned)
{
    if (hDevice == ZOR_HANDLE_LIBRARY)
        return ZorLibSelfAttributes::GetValue(nId, pBuffer, cbBuffer, pcbReturned);
    // Tested before the size is summed: a length of 0xFFFFFFFF plus the spare byte would wrap to 0
    // and leave room for the head alone.
    if (cbBuffer > ZOR_LIB_MAX_VALUE_CB)
        return ZOR_RC_DRV_GET_VALUE_TOO_LONG;

    // Zero-filled, so that bytes the driver does not write reach the caller as zeros.
    const uint32_t cbReply = sizeof(ZorGetAttributeValueReplyHead) + cbBuffer + GET_VALUE_SPARE_CB;
    ZorLibRecordBuffer replyRecord(cbReply);
    uint8_t* pReply = replyRecord.Bytes();
    if (pReply == nullptr)
        return ZOR_RC_DRV_GET_VALUE_NO_MEMORY;

    ZorGetAttributeValueRequest request{};
    request.m_hDevice = hDevice;
    request.m_nId = nId;
    request.m_cbValueArea = cbBuffer;
    // The reply is raw bytes here, so Send has to be told its size and where the result code lies
    // in it.
    ZOR_RESULT rc = ZorLibTransport::Send(ZORDRV_IO_GET_ATTRIBUTE_VALUE, &request, sizeof(request), pReply,
                                          cbReply, offsetof(ZorGetAttributeValueReplyHead, m_rc));
    ZorGetAttributeValueReplyHead head;
    // Copied out, not read through a cast pointer, so the byte buffer needs no particular
    // alignment.
    memcpy(&head, pReply, sizeof(head));
    // The whole cbBuffer is copied whatever rc and m_cbReturned say, so a failed call overwrites
    // the caller's buffer too.
    if (pBuffer != nullptr)
        memcpy(pBuffer, pReply + sizeof(head), cbBuffer);
    ZorLibStore(pcbReturned, head.m_cbReturned);
    return rc;
}

ZOR_RESULT ZorDrvGetAttributeValueBool(ZOR_HANDLE hDevice, uint32_t nId, int32_t* pValue)
{
    uint32_t cbReturned = 0;
    // The returned length is dropped: a caller sees only the result code and the four bytes of the
    // value.
    return ZorDrvGetAttributeValue(hDevice, nId, pValue, sizeof(*pValue), &cbReturned);
}

ZOR_RESULT ZorDrvGetAttributeValueUint32(ZOR_HANDLE hDevice, uint32_t nId, uint32_t* pValue)
{
    uint32_t cbReturned = 0;
    return ZorDrvGetAttributeValue(hDevice, nId, pValue, sizeof(*pValue), &cbReturned);
}

ZOR_RESULT ZorDrvGetAttributeValueSz(ZOR_HANDLE hDevice, uint32_t nId, char* pszBuffer, uint32_t cbBuffer)
{
    uint32_t cbReturned = 0;
    return ZorDrvGetAttributeValue(hDevice, nId, pszBuffer, cbBuffer, &cbReturned);
}

ZOR_RESULT ZorDrvSetAttributeValue(ZOR_HANDLE hDevice, uint32_t nId, const void* pData, uint32_t cbData)
{
    // The same bound as for reading; it keeps the sum below from wrapping and the buffer from
    // growing with the caller's length.
    if (cbData > ZOR_LIB_MAX_VALUE_CB)
        return ZOR_RC_DRV_SET_VALUE_TOO_LONG;
    const uint32_t cbRequest = sizeof(ZorSetAttributeValueRequestHead) + cbData + SET_VALUE_SPARE_CB;
    ZorLibRecordBuffer requestRecord(cbRequest);
    uint8_t* pRequest = requestRecord.Bytes();
    if (pRequest == nullptr)
        return ZOR_RC_DRV_SET_VALUE_NO_MEMORY;

    ZorSetAttributeValueRequestHead head{};
    head.m_hDevice = hDevice;
    head.m_nId = nId;
    head.m_cbValue = cbData;
    memcpy(pRequest, &head, sizeof(head));
    // Without pData the request still announces and carries cbData bytes, just as the record
    // buffer was created.
    if (pData != nullptr)
        memcpy(pRequest + sizeof(head), pData, cbData);
    ZorResultReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Send(ZORDRV_IO_SET_ATTRIBUTE_VALUE, pRequest, cbRequest, &reply,
                                          sizeof(reply), offsetof(ZorResultReply, m_rc));
    return rc;
}

ZOR_RESULT ZorDrvSetAttributeValueBool(ZOR_HANDLE hDevice, uint32_t nId, int32_t nValue)
{
    // The value is sent from the parameter's own storage, which lasts until the call returns.
    return ZorDrvSetAttributeValue(hDevice, nId, &nValue, sizeof(nValue));
}

ZOR_RESULT ZorDrvSetAttributeValueUint32(ZOR_HANDLE hDevice, uint32_t nId, uint32_t nValue)
{
    return ZorDrvSetAttributeValue(hDevice, nId, &nValue, sizeof(nValue));
}

// The NUL travels with the text.
ZOR_RESULT ZorDrvSetAttributeValueSz(ZOR_HANDLE hDevice, uint32_t nId, const char* pszText)
{
    // A null text is replaced by a literal, because strlen needs a valid string. The text "abc"
    // gives a length of 4.
    const char* pszValue = pszText != nullptr ? pszText : "";
    return ZorDrvSetAttributeValue(hDevice, nId, pszValue, static_cast<uint32_t>(strlen(pszValue) + 1));
}
