// Request and reply records of the codes that every device answers (ZorDeviceIoctl.h):
// enumeration, attributes and result texts. Little-endian, packed; the sizes are the exact ones
// that the driver checks.
#ifndef ZOR_DEVICE_RECORDS_H
#define ZOR_DEVICE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

#pragma pack(push, 1)

// ZORDRV_IO_ENUM_DEVICE_TYPE.
struct ZorEnumDeviceTypeRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hParent;
    int32_t m_nIterator;
};
struct ZorEnumDeviceTypeReply
{
    ZorIoReplyHead m_head;
    int32_t m_nType;
    int32_t m_nNextIterator; // -1 after the last child type
    uint32_t m_rc;
};

// ZORDRV_IO_ENUM_DEVICE.
struct ZorEnumDeviceRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hParent;
    int32_t m_nType;
    int32_t m_nIterator;
};
struct ZorEnumDeviceReply
{
    ZorIoReplyHead m_head;
    uint32_t m_hDevice;
    int32_t m_nNextIterator; // -1 after the last child of the type
    uint32_t m_rc;
};

// ZORDRV_IO_GET_ATTRIBUTE_TYPE.
struct ZorAttributeIdRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nId;
};
struct ZorAttributeTypeReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nType;
    uint32_t m_nSize;
    uint32_t m_bReadOnly;
    uint32_t m_rc;
};

// ZORDRV_IO_GET_ATTRIBUTE_VALUE: the reply is this head followed by the value area of the size
// asked for.
struct ZorGetAttributeValueRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nId;
    uint32_t m_cbValueArea;
};
struct ZorGetAttributeValueReplyHead
{
    ZorIoReplyHead m_head;
    uint32_t m_rc;
    uint32_t m_cbReturned;
};

// ZORDRV_IO_SET_ATTRIBUTE_VALUE: this head followed by the value bytes.
struct ZorSetAttributeValueRequestHead
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nId;
    uint32_t m_cbValue;
};

// ZORDRV_IO_RESULT_CODE_2_STRING (reply ZorResultReply): the driver writes the text straight into
// the caller's buffer.
struct ZorResultTextRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_rcToTranslate;
    uint32_t m_nBufferAddress;
    uint32_t m_cbBuffer;
};

#pragma pack(pop)

static_assert(sizeof(ZorEnumDeviceTypeRequest) == ZOR_ENUM_DEVICE_TYPE_REQUEST_CB, "layout");
static_assert(sizeof(ZorEnumDeviceTypeReply) == ZOR_ENUM_DEVICE_TYPE_REPLY_CB &&
                  offsetof(ZorEnumDeviceTypeReply, m_rc) == 16,
              "layout");
static_assert(sizeof(ZorEnumDeviceRequest) == ZOR_ENUM_DEVICE_REQUEST_CB, "layout");
static_assert(sizeof(ZorEnumDeviceReply) == ZOR_ENUM_DEVICE_REPLY_CB &&
                  offsetof(ZorEnumDeviceReply, m_rc) == 16,
              "layout");
static_assert(sizeof(ZorAttributeIdRequest) == ZOR_GET_ATTRIBUTE_TYPE_REQUEST_CB, "layout");
static_assert(sizeof(ZorAttributeTypeReply) == ZOR_GET_ATTRIBUTE_TYPE_REPLY_CB &&
                  offsetof(ZorAttributeTypeReply, m_rc) == 20,
              "layout");
static_assert(sizeof(ZorGetAttributeValueRequest) == ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB, "layout");
static_assert(sizeof(ZorGetAttributeValueReplyHead) == ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB &&
                  offsetof(ZorGetAttributeValueReplyHead, m_rc) == 8,
              "layout");
static_assert(sizeof(ZorSetAttributeValueRequestHead) == ZOR_SET_ATTRIBUTE_VALUE_REQUEST_HEAD_CB, "layout");
static_assert(sizeof(ZorResultTextRequest) == ZOR_RESULT_CODE_2_STRING_REQUEST_CB, "layout");

#endif
