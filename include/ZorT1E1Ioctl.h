// The line-interface I/O controls of a T1/E1 framer (device type 17), with their request and reply
// records and the values they carry. Shared by the driver and the API library, which sends them.
//
// The codes are device-class codes: the same code means another command on another class, and
// the driver routes it by the class of the handle at request byte 16. Every record is
// little-endian and packed; a request starts with 16 reserved bytes, a reply with 8, and the
// reply's last word is the result.
#ifndef ZOR_T1E1_IOCTL_H
#define ZOR_T1E1_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorT1E1Config.h>

constexpr uint32_t ZORT1E1_IO_SET_LI_MODE = ZorIoControlCode(0x99A);              // 0x222668
constexpr uint32_t ZORT1E1_IO_SET_T1_CONFIGURATION = ZorIoControlCode(0x99B);     // 0x22266C
constexpr uint32_t ZORT1E1_IO_GET_T1_CONFIGURATION = ZorIoControlCode(0x99C);     // 0x222670
constexpr uint32_t ZORT1E1_IO_SET_E1_CONFIGURATION = ZorIoControlCode(0x99D);     // 0x222674
constexpr uint32_t ZORT1E1_IO_GET_E1_CONFIGURATION = ZorIoControlCode(0x99E);     // 0x222678
constexpr uint32_t ZORT1E1_IO_ALARM_ON = ZorIoControlCode(0x99F);                 // 0x22267C
constexpr uint32_t ZORT1E1_IO_ALARM_OFF = ZorIoControlCode(0x9A0);                // 0x222680
constexpr uint32_t ZORT1E1_IO_SET_LINE_LOOP = ZorIoControlCode(0x9A1);            // 0x222684
constexpr uint32_t ZORT1E1_IO_FORCE_RESYNCH = ZorIoControlCode(0x9A2);            // 0x222688
constexpr uint32_t ZORT1E1_IO_GET_LAYER1_STATUS = ZorIoControlCode(0x9A3);        // 0x22268C
constexpr uint32_t ZORT1E1_IO_XMIT_PIN_CONTROL = ZorIoControlCode(0x9A4);         // 0x222690
constexpr uint32_t ZORT1E1_IO_SET_LINE_TERMINATION = ZorIoControlCode(0x9A5);     // 0x222694
constexpr uint32_t ZORT1E1_IO_SET_MONITOR_MODE = ZorIoControlCode(0x9A6);         // 0x222698
constexpr uint32_t ZORT1E1_IO_SET_E1_PRBS_CONFIG = ZorIoControlCode(0x9A7);       // 0x22269C
constexpr uint32_t ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT = ZorIoControlCode(0x9C4); // 0x222710

static_assert(ZORT1E1_IO_SET_LI_MODE == 0x222668u, "code layout");
static_assert(ZORT1E1_IO_SET_E1_PRBS_CONFIG == 0x22269Cu, "code layout");
static_assert(ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT == 0x222710u, "code layout");

// Alarms that ZORT1E1_IO_ALARM_ON sends and ZORT1E1_IO_ALARM_OFF stops.
enum ZorT1E1Alarm : uint32_t
{
    ZOR_T1E1_ALARM_AUXILIARY_PATTERN = 0, // E1: the auxiliary pattern (XSP bit 7); T1: FMR5 bit 7
    ZOR_T1E1_ALARM_AIS = 1,               // alarm indication signal, all ones (FMR1 bit 0)
    ZOR_T1E1_ALARM_REMOTE = 2,            // remote (yellow) alarm (XSW / FMR4 bit 5)
    ZOR_T1E1_ALARM_SIMULATION = 3,        // the chip's alarm simulation (FMR0 bit 0)
};

// Loops of ZORT1E1_IO_SET_LINE_LOOP. Types 1-4 add their loop to those already on; 0 ends all.
enum ZorT1E1LineLoop : uint32_t
{
    ZOR_T1E1_LOOP_OFF = 0,
    ZOR_T1E1_LOOP_PAYLOAD = 1,   // FMR2 bit 2
    ZOR_T1E1_LOOP_REMOTE = 2,    // LIM1 bits 2-1 = 11
    ZOR_T1E1_LOOP_DUAL_RAIL = 3, // LIM1 bits 2-1 = 01
    ZOR_T1E1_LOOP_LOCAL = 4,     // LIM0 bit 1
};

// Layer-1 status of ZORT1E1_IO_GET_LAYER1_STATUS.
enum ZorT1E1Layer1Status : uint32_t
{
    ZOR_T1E1_LAYER1_DOWN = 0,
    ZOR_T1E1_LAYER1_UP = 1,
};

// Sequence modes of ZORT1E1_IO_SET_E1_PRBS_CONFIG; the second value is 0 or 1.
enum ZorT1E1PrbsMode : uint32_t
{
    ZOR_T1E1_PRBS_MONITOR = 0,  // LCR1 bit 7
    ZOR_T1E1_PRBS_TRANSMIT = 1, // LCR1 bit 6
    ZOR_T1E1_PRBS_OFF = 2,      // both cleared
};

#pragma pack(push, 1)

// The head of every framer request: ZORT1E1_IO_FORCE_RESYNCH, ZORT1E1_IO_GET_LAYER1_STATUS and
// the two configuration reads carry nothing else.
struct ZorT1E1Request
{
    uint8_t aReserved[16];
    uint32_t hLi; // handle of the framer
};

// One 32-bit parameter: the line mode, alarm, loop, pin flag, termination, monitor mode or defect.
struct ZorT1E1ValueRequest
{
    uint8_t aReserved[16];
    uint32_t hLi;
    uint32_t nValue;
};

struct ZorT1E1SetT1ConfigurationRequest
{
    uint8_t aReserved[16];
    uint32_t hLi;
    T1ConfigRecord record;
};

struct ZorT1E1SetE1ConfigurationRequest
{
    uint8_t aReserved[16];
    uint32_t hLi;
    E1ConfigRecord record;
};

struct ZorT1E1PrbsConfigRequest
{
    uint8_t aReserved[16];
    uint32_t hLi;
    uint32_t nSequenceMode; // ZorT1E1PrbsMode
    uint32_t nSecondValue;
};

// The reply of every request that answers only its result.
struct ZorT1E1ResultReply
{
    uint8_t aReserved[8];
    uint32_t rc;
};

// A failed read leaves the record bytes as the caller sent them.
struct ZorT1E1GetT1ConfigurationReply
{
    uint8_t aReserved[8];
    T1ConfigRecord record;
    uint32_t rc;
};

struct ZorT1E1GetE1ConfigurationReply
{
    uint8_t aReserved[8];
    E1ConfigRecord record;
    uint32_t rc;
};

struct ZorT1E1Layer1StatusReply
{
    uint8_t aReserved[8];
    uint32_t nStatus; // ZorT1E1Layer1Status
    uint32_t rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorT1E1Request) == 20, "request size");
static_assert(sizeof(ZorT1E1ValueRequest) == 24, "request size");
static_assert(offsetof(ZorT1E1ValueRequest, nValue) == 20, "request layout");
static_assert(sizeof(ZorT1E1SetT1ConfigurationRequest) == 80, "request size");
static_assert(offsetof(ZorT1E1SetT1ConfigurationRequest, record) == 20, "request layout");
static_assert(sizeof(ZorT1E1SetE1ConfigurationRequest) == 76, "request size");
static_assert(offsetof(ZorT1E1SetE1ConfigurationRequest, record) == 20, "request layout");
static_assert(sizeof(ZorT1E1PrbsConfigRequest) == 28, "request size");
static_assert(offsetof(ZorT1E1PrbsConfigRequest, nSecondValue) == 24, "request layout");
static_assert(sizeof(ZorT1E1ResultReply) == 12, "reply size");
static_assert(offsetof(ZorT1E1ResultReply, rc) == 8, "reply layout");
static_assert(sizeof(ZorT1E1GetT1ConfigurationReply) == 72, "reply size");
static_assert(offsetof(ZorT1E1GetT1ConfigurationReply, record) == 8, "reply layout");
static_assert(offsetof(ZorT1E1GetT1ConfigurationReply, rc) == 68, "reply layout");
static_assert(sizeof(ZorT1E1GetE1ConfigurationReply) == 68, "reply size");
static_assert(offsetof(ZorT1E1GetE1ConfigurationReply, rc) == 64, "reply layout");
static_assert(sizeof(ZorT1E1Layer1StatusReply) == 16, "reply size");
static_assert(offsetof(ZorT1E1Layer1StatusReply, nStatus) == 8, "reply layout");
static_assert(offsetof(ZorT1E1Layer1StatusReply, rc) == 12, "reply layout");

#endif
