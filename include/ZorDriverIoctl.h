// Driver-level I/O-control codes and their request and reply records, as the API library sends
// them and the driver's root device checks them. The sizes are exact: the driver refuses a
// request of any other input or output length.
//
// Requests start with a 16-byte reserved head (ZorDrvGetDeviceHandle carries its host handle in
// bytes 12-15), then the addressed handle at byte 16 where the request has one. Replies start with
// an 8-byte reserved head and end with the 32-bit result. All fields are little-endian and packed;
// the driver reads and writes them without alignment.
//
// The codes that every device answers (enumeration, attributes, result text) are in
// ZorDeviceIoctl.h.
#ifndef ZOR_DRIVER_IOCTL_H
#define ZOR_DRIVER_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorEventRecord.h>
#include <ZorInterfaceVersion.h>

// ---- Codes ---------------------------------------------------------------------------------
constexpr uint32_t ZORDRV_IO_ENABLE = ZorIoControlCode(0x80C);                    // 0x222030
constexpr uint32_t ZORDRV_IO_DISABLE = ZorIoControlCode(0x80D);                   // 0x222034
constexpr uint32_t ZORDRV_IO_RESET = ZorIoControlCode(0x80E);                     // 0x222038
constexpr uint32_t ZORDRV_IO_CONNECT_PIPE = ZorIoControlCode(0x80F);              // 0x22203C
constexpr uint32_t ZORDRV_IO_DISCONNECT_PIPE = ZorIoControlCode(0x810);           // 0x222040
constexpr uint32_t ZORDRV_IO_CLOSE = ZorIoControlCode(0x811);                     // 0x222044
constexpr uint32_t ZORDRV_IO_EVENT_CODE_2_STRING = ZorIoControlCode(0x812);       // 0x222048
constexpr uint32_t ZORDRV_IO_CONNECT_LOGICAL_DEVICE = ZorIoControlCode(0x813);    // 0x22204C
constexpr uint32_t ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE = ZorIoControlCode(0x814); // 0x222050
constexpr uint32_t ZORDRV_IO_START_WATCHDOG_TIMER = ZorIoControlCode(0x815);      // 0x222054
constexpr uint32_t ZORDRV_IO_GET_STATE = ZorIoControlCode(0x816);                 // 0x222058
constexpr uint32_t ZORDRV_IO_DBG_DUMP = ZorIoControlCode(0x81A);                  // 0x222068
constexpr uint32_t ZORDRV_IO_READ_REG8 = ZorIoControlCode(0x81C);                 // 0x222070
constexpr uint32_t ZORDRV_IO_READ_REG16 = ZorIoControlCode(0x81D);                // 0x222074
constexpr uint32_t ZORDRV_IO_WRITE_REG8 = ZorIoControlCode(0x81E);                // 0x222078
constexpr uint32_t ZORDRV_IO_WRITE_REG16 = ZorIoControlCode(0x81F);               // 0x22207C
constexpr uint32_t ZORDRV_IO_CONNECT_BOARD = ZorIoControlCode(0x820);             // 0x222080
constexpr uint32_t ZORDRV_IO_WRITE_REG32 = ZorIoControlCode(0x821);               // 0x222084
constexpr uint32_t ZORDRV_IO_READ_REG32 = ZorIoControlCode(0x822);                // 0x222088
constexpr uint32_t ZORDRV_IO_QUERY_INTERFACE = ZorIoControlCode(0x86E);           // 0x2221B8
constexpr uint32_t ZOR_IO_CMD_ZorDrvGetDeviceHandle = ZorIoControlCode(0x870);    // 0x2221C0
constexpr uint32_t ZORDRV_IO_OPEN_PHYSICAL_DEVICE = ZorIoControlCode(0x871);      // 0x2221C4
constexpr uint32_t ZORDRV_IO_CREATE_LOGICAL_DEVICE = ZorIoControlCode(0x872);     // 0x2221C8
constexpr uint32_t ZORDRV_IO_CREATE_EVENT_QUEUE = ZorIoControlCode(0x873);        // 0x2221CC
constexpr uint32_t ZORDRV_IO_CREATE_PIPE = ZorIoControlCode(0x874);               // 0x2221D0
constexpr uint32_t ZORDRV_IO_POLL_EVENTS = ZorIoControlCode(0x875);               // 0x2221D4
constexpr uint32_t ZORDRV_IO_CLOSE_ALL = ZorIoControlCode(0x876);                 // 0x2221D8
constexpr uint32_t ZORDRV_IO_GET_CURRENT_TIME = ZorIoControlCode(0x877);          // 0x2221DC
constexpr uint32_t ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX = ZorIoControlCode(0x878);   // 0x2221E0
constexpr uint32_t ZORDRV_IO_SET_EVENT_DATA = ZorIoControlCode(0x8D2);            // 0x222348
constexpr uint32_t ZORDRV_IO_GET_EVENT_DATA = ZorIoControlCode(0x8D3);            // 0x22234C
constexpr uint32_t ZORDRV_IO_GET_EVENT_DATA_EX = ZorIoControlCode(0x8D4);         // 0x222350

// The first code of the device classes; a class's codes are this + 4k and mean something only
// to the class of the addressed object.
constexpr uint32_t ZOR_IO_FIRST_DEVICE_CLASS_CODE = ZorIoControlCode(0x99A); // 0x222668

static_assert(ZORDRV_IO_ENABLE == 0x222030u && ZORDRV_IO_READ_REG32 == 0x222088u, "code layout");
static_assert(ZORDRV_IO_QUERY_INTERFACE == 0x2221B8u && ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX == 0x2221E0u,
              "code layout");
static_assert(ZORDRV_IO_SET_EVENT_DATA == 0x222348u && ZORDRV_IO_GET_EVENT_DATA_EX == 0x222350u,
              "code layout");
static_assert(ZOR_IO_FIRST_DEVICE_CLASS_CODE == 0x222668u, "code layout");

// The time-slot mask of a pipe end: one byte per time slot of a highway, each bit 8 kbit/s.
constexpr uint32_t ZOR_TIMESLOT_MASK_CB = 512;

#pragma pack(push, 1)

// ---- Common parts --------------------------------------------------------------------------
struct ZorIoRequestHead
{
    uint8_t m_aReserved[16];
};

struct ZorIoReplyHead
{
    uint8_t m_aReserved[8];
};

// A request that carries only the addressed handle: reset, close, get state, poll events, start
// watchdog timer; close-all carries an unread word in its place.
struct ZorHandleRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
};

// A reply that carries only the result.
struct ZorResultReply
{
    ZorIoReplyHead m_head;
    uint32_t m_rc;
};

// A reply with a handle, then the result: open, create logical device, queue, pipe.
struct ZorHandleReply
{
    ZorIoReplyHead m_head;
    uint32_t m_hDevice;
    uint32_t m_rc;
};

// A reply with one value, then the result: get state, the register reads.
struct ZorValueReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nValue;
    uint32_t m_rc;
};

// ---- Per code ------------------------------------------------------------------------------
// ZORDRV_IO_ENABLE, ZORDRV_IO_DISABLE: flags and time-out are not read by the driver.
struct ZorEnableRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFlags;
    uint32_t m_nTimeoutMs;
};

// ZORDRV_IO_CONNECT_PIPE.
struct ZorConnectPipeRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hPipe;
    int32_t m_nPipeEnd;
    uint32_t m_hDevice;
    int32_t m_nHighway;
    uint8_t m_aMask[ZOR_TIMESLOT_MASK_CB];
    int32_t m_nMaskLength;
};

// ZORDRV_IO_DISCONNECT_PIPE.
struct ZorDisconnectPipeRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hPipe;
    int32_t m_nPipeEnd;
};

// ZORDRV_IO_EVENT_CODE_2_STRING.
constexpr uint32_t ZOR_EVENT_TEXT_CB = 256;
struct ZorEventTextRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nSizeLimit;
    int32_t m_nEventCode;
};
struct ZorEventTextReply
{
    ZorIoReplyHead m_head;
    char m_szText[ZOR_EVENT_TEXT_CB];
    uint32_t m_rc;
};

// ZORDRV_IO_CONNECT_LOGICAL_DEVICE, ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE.
struct ZorConnectLogicalRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hObjectA;
    int32_t m_nPortA;
    uint32_t m_hObjectB;
    int32_t m_nPortB;
};

// ZORDRV_IO_DBG_DUMP.
struct ZorDbgDumpRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    int32_t m_nCommand;
};

// ZORDRV_IO_READ_REG8/16/32 (reply ZorValueReply, the value zero-extended).
struct ZorReadRegRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nRegister;
};

// ZORDRV_IO_WRITE_REG8/16/32: the narrow writes use the low 8 or 16 bits of the value.
struct ZorWriteRegRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nRegister;
    uint32_t m_nValue;
};

// ZORDRV_IO_CONNECT_BOARD: answered by the CT bus that the handle names.
struct ZorConnectBoardRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_hBoard;
};

// ZORDRV_IO_QUERY_INTERFACE: no handle; the caller's version record at byte 16.
struct ZorQueryInterfaceRequest
{
    ZorIoRequestHead m_head;
    ZorInterfaceVersion m_version;
};

// ZOR_IO_CMD_ZorDrvGetDeviceHandle: the host handle (0 or -1: the driver) in the reserved head's
// last word; the reply puts its result at byte 4, before the handle.
struct ZorGetDeviceHandleRequest
{
    uint8_t m_aReserved[12];
    uint32_t m_hHost;
    int32_t m_nDeviceType;
    int32_t m_nInstance;
};
struct ZorGetDeviceHandleReply
{
    uint8_t m_aReserved[4];
    uint32_t m_rc;
    uint32_t m_hDevice;
};

// ZORDRV_IO_OPEN_PHYSICAL_DEVICE (reply ZorHandleReply); host 0 or -1: the driver.
struct ZorOpenPhysicalRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hHost;
    int32_t m_nDeviceType;
    int32_t m_nInstance;
    uint32_t m_hEventQueue;
    int32_t m_nEventSourceId;
};

// ZORDRV_IO_CREATE_LOGICAL_DEVICE (reply ZorHandleReply); the library puts its driver handle in
// the unread word.
struct ZorCreateLogicalRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hHost;
    int32_t m_nDeviceType;
    uint32_t m_hEventQueue;
    uint32_t m_nUnused;
    int32_t m_nEventSourceId;
};

// ZORDRV_IO_CREATE_EVENT_QUEUE (reply ZorHandleReply): no handle.
struct ZorCreateEventQueueRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_nCapacity; // records
    int32_t m_nUserEvent; // number of the library's user event, -1 for none
    uint32_t m_nUnused;
};

// ZORDRV_IO_CREATE_PIPE (reply ZorHandleReply): no handle.
struct ZorCreatePipeRequest
{
    ZorIoRequestHead m_head;
    int32_t m_nCapacityKbps;
    uint32_t m_nUnused;
};

// ZORDRV_IO_GET_CURRENT_TIME (request ZorHandleRequest, word not read).
struct ZorCurrentTimeReply
{
    ZorIoReplyHead m_head;
    uint64_t m_nTime; // 100-ns local time or the raw counter, as the clock mode says
    uint32_t m_rc;
};

// ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX (reply ZorResultReply).
struct ZorOpenPhysicalExRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    int32_t m_nEventSourceId;
    uint32_t m_hEventQueue;
};

// ZORDRV_IO_SET_EVENT_DATA (reply ZorResultReply): the driver replaces the time stamp.
struct ZorSetEventDataRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hEventQueue;
    EventRecord m_record;
};

// ZORDRV_IO_GET_EVENT_DATA (request ZorHandleRequest): the record is written only when one was
// taken.
struct ZorGetEventDataReply
{
    ZorIoReplyHead m_head;
    EventRecord m_record;
    uint32_t m_rc;
};

// ZORDRV_IO_GET_EVENT_DATA_EX: the records go straight into the caller's array.
struct ZorGetEventDataExRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hEventQueue;
    uint32_t m_nArrayAddress;
    uint32_t m_nMaxRecords;
};
struct ZorGetEventDataExReply
{
    ZorIoReplyHead m_head;
    uint32_t m_nRecords;
    uint32_t m_rc;
};

#pragma pack(pop)

// ---- Exact sizes and field places ----------------------------------------------------------
static_assert(sizeof(ZorHandleRequest) == 20 && offsetof(ZorHandleRequest, m_hDevice) == 16, "layout");
static_assert(sizeof(ZorResultReply) == 12 && offsetof(ZorResultReply, m_rc) == 8, "layout");
static_assert(sizeof(ZorHandleReply) == 16 && offsetof(ZorHandleReply, m_rc) == 12, "layout");
static_assert(sizeof(ZorValueReply) == 16 && offsetof(ZorValueReply, m_rc) == 12, "layout");
static_assert(sizeof(ZorEnableRequest) == 28, "layout");
static_assert(sizeof(ZorConnectPipeRequest) == 548 && offsetof(ZorConnectPipeRequest, m_aMask) == 32 &&
                  offsetof(ZorConnectPipeRequest, m_nMaskLength) == 544,
              "layout");
static_assert(sizeof(ZorDisconnectPipeRequest) == 24, "layout");
static_assert(sizeof(ZorEventTextRequest) == 28 && offsetof(ZorEventTextRequest, m_nEventCode) == 24,
              "layout");
static_assert(sizeof(ZorEventTextReply) == 268 && offsetof(ZorEventTextReply, m_rc) == 264, "layout");
static_assert(sizeof(ZorConnectLogicalRequest) == 32 && offsetof(ZorConnectLogicalRequest, m_nPortB) == 28,
              "layout");
static_assert(sizeof(ZorDbgDumpRequest) == 24, "layout");
static_assert(sizeof(ZorReadRegRequest) == 24 && sizeof(ZorWriteRegRequest) == 28, "layout");
static_assert(sizeof(ZorConnectBoardRequest) == 24, "layout");
static_assert(sizeof(ZorQueryInterfaceRequest) == 24 && offsetof(ZorQueryInterfaceRequest, m_version) == 16,
              "layout");
static_assert(sizeof(ZorGetDeviceHandleRequest) == 24 && offsetof(ZorGetDeviceHandleRequest, m_hHost) == 12,
              "layout");
static_assert(sizeof(ZorGetDeviceHandleReply) == 12 && offsetof(ZorGetDeviceHandleReply, m_rc) == 4 &&
                  offsetof(ZorGetDeviceHandleReply, m_hDevice) == 8,
              "layout");
static_assert(sizeof(ZorOpenPhysicalRequest) == 36 &&
                  offsetof(ZorOpenPhysicalRequest, m_nEventSourceId) == 32,
              "layout");
static_assert(sizeof(ZorCreateLogicalRequest) == 36 &&
                  offsetof(ZorCreateLogicalRequest, m_nEventSourceId) == 32,
              "layout");
static_assert(sizeof(ZorCreateEventQueueRequest) == 28, "layout");
static_assert(sizeof(ZorCreatePipeRequest) == 24, "layout");
static_assert(sizeof(ZorCurrentTimeReply) == 20 && offsetof(ZorCurrentTimeReply, m_rc) == 16, "layout");
static_assert(sizeof(ZorOpenPhysicalExRequest) == 28 &&
                  offsetof(ZorOpenPhysicalExRequest, m_hEventQueue) == 24,
              "layout");
static_assert(sizeof(ZorSetEventDataRequest) == 52 && offsetof(ZorSetEventDataRequest, m_record) == 20,
              "layout");
static_assert(sizeof(ZorGetEventDataReply) == 44 && offsetof(ZorGetEventDataReply, m_rc) == 40, "layout");
static_assert(sizeof(ZorGetEventDataExRequest) == 28 && sizeof(ZorGetEventDataExReply) == 16, "layout");

#endif
