// The framers' line configuration, shared by the driver and the API library: the E1 and T1
// records that an application stores in a framer (little-endian, packed, kept as sent and checked
// only when the line mode is set), and the line modes, terminations and clock modes.
#ifndef ZOR_T1E1_CONFIG_H
#define ZOR_T1E1_CONFIG_H

#include <stdint.h>

// Line modes.
enum ZorT1E1LiMode : int32_t
{
    FA_LI_MODE_NONE = 0,
    FA_LI_MODE_T1 = 1,
    FA_LI_MODE_E1 = 2,
};

// Line terminations.
enum ZorT1E1Termination : int32_t
{
    ZOR_T1E1_TERM_120_OHM = 0,
    ZOR_T1E1_TERM_100_OHM = 1,
    ZOR_T1E1_TERM_75_OHM = 2,
    ZOR_T1E1_TERM_HIGHZ = 3,
};

// Clock modes.
enum FalcClockMode : int32_t
{
    FA_CLOCK_MODE_NONE = 0,
    FA_CLOCK_MODE_MASTER = 1,
    FA_CLOCK_MODE_SLAVE = 2,
};

#pragma pack(push, 1)

struct E1ConfigRecord
{
    int32_t eTxLineCode;        // 0 AMI, 1 HDB3
    int32_t eRxLineCode;        // 0 AMI, 1 HDB3
    int32_t eTxFrameFormat;     // 0 doubleframe, 1 or 2 CRC4 multiframe
    int32_t eRxFrameFormat;     // 0, 1, 2
    int32_t eAisDetection;      // 0, 1
    uint8_t nSpareBits[4];      // [0] bits 1-0: the Si bits; [1] bits 4-0: Sa4-Sa8
    int32_t eHdb3ErrorType;     // 0, 1
    int32_t eRegainMultiframe;  // 0, 1
    int32_t eResynchronization; // 0, 1
    int32_t bRc0Bit5;
    int32_t eRemoteAlarm; // 0, 1
    uint8_t nPcdValue;
    uint8_t nPcrValue;
    uint16_t nLineLength;       // chooses the pulse-shape row
    int32_t eTransmitPower;     // 0, 1
    int32_t eReceiverEqualizer; // 0, 1
};

struct T1ConfigRecord
{
    int32_t eSignallingMode; // 0, 1; 2 robbed-bit signalling
    int32_t eTxLineCode;     // 0 AMI, 1 B8ZS
    int32_t eRxLineCode;     // 0 AMI, 1 B8ZS
    int32_t eFrameFormat;    // 0 F12, 1 F4, 2 ESF, 3 F72
    int32_t bCrc;
    int32_t eTxRemoteAlarm;     // 0, 1
    int32_t eRxRemoteAlarm;     // 0, 1
    int32_t eResynchronization; // 0, 1
    int32_t bRc0Bit5;
    int32_t nFmr4Bits;    // FMR4 bits 4-3 (0x00-0x18); any other bit is refused
    int32_t eRemoteAlarm; // 0, 1
    uint8_t nPcdValue;
    uint8_t nPcrValue;
    uint16_t nLineLength;
    int32_t eTransmitPower;     // 0, 1
    int32_t eReceiverEqualizer; // 0, 1
    uint32_t nClearChannelMask; // bit n: channel n + 1 is a clear channel
};

#pragma pack(pop)

static_assert(sizeof(E1ConfigRecord) == 56, "E1ConfigRecord is 56 bytes");
static_assert(sizeof(T1ConfigRecord) == 60, "T1ConfigRecord is 60 bytes");

#endif
