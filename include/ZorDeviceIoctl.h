// I/O-control codes that every device answers through its base class: enumeration of its
// children, its attributes and the text of a result code. Codes are device type 0x22, buffered,
// any access: 0x220000 | function << 2.
//
// Request records start with 16 reserved bytes, then the handle of the addressed device at
// byte 16; replies start with 8 reserved bytes and end with the 32-bit result (the attribute-value
// reply carries the result first).
#ifndef ZOR_DEVICE_IOCTL_H
#define ZOR_DEVICE_IOCTL_H

#include <stdint.h>

constexpr uint32_t ZorIoControlCode(uint32_t nFunction)
{
    return 0x220000u | (nFunction << 2);
}

constexpr uint32_t ZORDRV_IO_ENUM_DEVICE_TYPE = ZorIoControlCode(0x80A);     // 0x222028
constexpr uint32_t ZORDRV_IO_ENUM_DEVICE = ZorIoControlCode(0x80B);          // 0x22202C
constexpr uint32_t ZORDRV_IO_GET_ATTRIBUTE_TYPE = ZorIoControlCode(0x817);   // 0x22205C
constexpr uint32_t ZORDRV_IO_GET_ATTRIBUTE_VALUE = ZorIoControlCode(0x818);  // 0x222060
constexpr uint32_t ZORDRV_IO_SET_ATTRIBUTE_VALUE = ZorIoControlCode(0x819);  // 0x222064
constexpr uint32_t ZORDRV_IO_RESULT_CODE_2_STRING = ZorIoControlCode(0x81B); // 0x22206C

static_assert(ZORDRV_IO_ENUM_DEVICE_TYPE == 0x222028u, "code layout");
static_assert(ZORDRV_IO_RESULT_CODE_2_STRING == 0x22206Cu, "code layout");

// Byte offsets and exact sizes of the records.
constexpr uint32_t ZOR_IO_REQUEST_HANDLE_OFFSET = 16; // handle of the addressed device
constexpr uint32_t ZOR_IO_REPLY_FIRST_OFFSET = 8;     // first word after the reserved head

// ZORDRV_IO_ENUM_DEVICE_TYPE: +20 index -> +8 type, +12 next index or -1, +16 result.
constexpr uint32_t ZOR_ENUM_DEVICE_TYPE_REQUEST_CB = 24;
constexpr uint32_t ZOR_ENUM_DEVICE_TYPE_REPLY_CB = 20;
// ZORDRV_IO_ENUM_DEVICE: +20 type, +24 index -> +8 child handle, +12 next index or -1, +16 result.
constexpr uint32_t ZOR_ENUM_DEVICE_REQUEST_CB = 28;
constexpr uint32_t ZOR_ENUM_DEVICE_REPLY_CB = 20;
// ZORDRV_IO_GET_ATTRIBUTE_TYPE: +20 id -> +8 type, +12 size, +16 read-only, +20 result.
constexpr uint32_t ZOR_GET_ATTRIBUTE_TYPE_REQUEST_CB = 24;
constexpr uint32_t ZOR_GET_ATTRIBUTE_TYPE_REPLY_CB = 24;
// ZORDRV_IO_GET_ATTRIBUTE_VALUE: +20 id, +24 size of the value area -> +8 result,
// +12 returned size, +16 value area (value-area size + 16 bytes).
constexpr uint32_t ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB = 28;
constexpr uint32_t ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB = 16;
// ZORDRV_IO_SET_ATTRIBUTE_VALUE: +20 id, +24 value size, +28 value -> +8 result.
constexpr uint32_t ZOR_SET_ATTRIBUTE_VALUE_REQUEST_HEAD_CB = 28;
constexpr uint32_t ZOR_SET_ATTRIBUTE_VALUE_REPLY_CB = 12;
// ZORDRV_IO_RESULT_CODE_2_STRING: +20 code, +24 caller's text buffer address, +28 its size
// -> +8 result.
constexpr uint32_t ZOR_RESULT_CODE_2_STRING_REQUEST_CB = 32;
constexpr uint32_t ZOR_RESULT_CODE_2_STRING_REPLY_CB = 12;

#endif
