// A T1/E1 framer's attributes and events, shared by the driver and the API library. Ids 0-7 are
// every device's (ZorAttributes.h); a framer answers these from 8 up, all of them 4 bytes and
// writable.
#ifndef ZOR_T1E1_ATTRIBUTES_H
#define ZOR_T1E1_ATTRIBUTES_H

enum ZorT1E1Attribute
{
    ZOR_ATTR_T1E1_PULSE_MASK_0 = 8,        // 32-bit, 0-31: the transmit pulse mask, first value
    ZOR_ATTR_T1E1_PULSE_MASK_1 = 9,        // 32-bit, 0-31
    ZOR_ATTR_T1E1_PULSE_MASK_2 = 10,       // 32-bit, 0-31
    ZOR_ATTR_T1E1_PULSE_MASK_3 = 11,       // 32-bit, 0-31
    ZOR_ATTR_T1E1_CHANNELIZED_ACCESS = 12, // boolean: signalling bits by channel
    ZOR_ATTR_T1E1_SA_BIT_EVENTS = 13,      // boolean: received Sa-bit changes reported
    ZOR_ATTR_T1E1_SECOND_EVENT = 14,       // boolean: an event every second
    ZOR_ATTR_T1E1_AUTOMATIC_RESET = 15,    // boolean: configuration and register checks, self-reset
    ZOR_ATTR_T1E1_INPUT_THRESHOLD = 16,    // 32-bit millivolts: receive input threshold
    ZOR_ATTR_T1E1_TR08 = 17,               // boolean: TR08 signalling
    ZOR_ATTR_T1E1_CHIP_OPTION = 18,        // boolean: not supported by the FALC-LH
    ZOR_ATTR_T1E1_AUTOMATIC_RESYNC = 19,   // boolean: forced resynchronisation on lost frames
    ZOR_ATTR_T1E1_LAST = 19
};

// The framer's event codes. The text of a code depends on the line mode: where the T1 meaning
// differs it follows the slash.
enum T1E1EventCode
{
    ZOR_T1E1_EVENT_RX_TIMEOUT_8MS = 0, // T1: incorrect sync format
    ZOR_T1E1_EVENT_RX_SIGNALLING_CHANGED = 1,
    ZOR_T1E1_EVENT_RX_CRC_ERROR = 2,        // CRC4 / CRC6
    ZOR_T1E1_EVENT_TX_SIGNALLING_EMPTY = 3, // T1 only
    ZOR_T1E1_EVENT_RX_DATA_OVERFLOW = 4,
    ZOR_T1E1_EVENT_TX_DATA_UNDERRUN = 5,
    ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE = 6,
    ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY = 7,
    ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT = 8,
    ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY = 9,
    ZOR_T1E1_EVENT_RX_TIMEOUT_400MS = 10, // T1: loss of multiframe alignment
    ZOR_T1E1_EVENT_AIS = 11,
    ZOR_T1E1_EVENT_LOSS_OF_SIGNAL = 12,
    ZOR_T1E1_EVENT_REMOTE_ALARM_RECOVERY = 13,
    ZOR_T1E1_EVENT_REMOTE_ALARM = 14,
    ZOR_T1E1_EVENT_TS16_LOSS_OF_MULTIFRAME = 15, // T1: transmit slip indication
    ZOR_T1E1_EVENT_TS16_AIS_CHANGE = 16,
    ZOR_T1E1_EVENT_TS16_REMOTE_ALARM_CHANGE = 17, // T1: line loop-back status change
    ZOR_T1E1_EVENT_AUXILIARY_PATTERN = 18,
    ZOR_T1E1_EVENT_RX_SLIP_NEGATIVE = 19, // parameter: slips of the last second
    ZOR_T1E1_EVENT_RX_SLIP_POSITIVE = 20, // parameter: slips of the last second
    ZOR_T1E1_EVENT_LAYER1_ACTIVE = 21,
    ZOR_T1E1_EVENT_LAYER1_DEACTIVE = 22,
    ZOR_T1E1_EVENT_TX_LINE_SHORT = 23,
    ZOR_T1E1_EVENT_TX_LINE_OPEN = 24,
    ZOR_T1E1_EVENT_TX_POOL_READY = 25,
    ZOR_T1E1_EVENT_SECOND = 26,
    ZOR_T1E1_EVENT_ERRORED_SECOND = 27,
    ZOR_T1E1_EVENT_RX_MESSAGE_END = 28,
    ZOR_T1E1_EVENT_RX_POOL_FULL = 29,
    ZOR_T1E1_EVENT_TX_SLIP_POSITIVE = 30,
    ZOR_T1E1_EVENT_TX_SLIP_NEGATIVE = 31,
    ZOR_T1E1_EVENT_SIGNALLING_BITS = 32,   // E1 ABCD bits / T1 robbed bits, on the bit-access device
    ZOR_T1E1_EVENT_FRAME_ERROR_COUNT = 33, // parameter: the count of the last second
    ZOR_T1E1_EVENT_CODE_VIOLATION_COUNT = 34,
    ZOR_T1E1_EVENT_E_BIT_ERROR_COUNT = 35, // T1: errored block count
    ZOR_T1E1_EVENT_CRC_ERROR_COUNT = 36,
    ZOR_T1E1_EVENT_SA6_CRC_FROM_TE_COUNT = 37, // E1 only
    ZOR_T1E1_EVENT_SA6_CRC_AT_T_COUNT = 38,    // E1 only
    ZOR_T1E1_EVENT_AUXILIARY_PATTERN_RECOVERY = 39,
    ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY = 40,
    ZOR_T1E1_EVENT_TS16_MULTIFRAME_RECOVERY = 41,
    ZOR_T1E1_EVENT_AIS_RECOVERY = 42,
    ZOR_T1E1_EVENT_SA_BITS_CHANGED = 43,   // on the Sa-bit device
    ZOR_T1E1_EVENT_DL_BITS_RECEIVED = 44,  // on the DL-bit device
    ZOR_T1E1_EVENT_DL_BITS_SENT = 45,      // on the DL-bit device
    ZOR_T1E1_EVENT_FATAL_ERROR = 46,       // the framer disabled itself
    ZOR_T1E1_EVENT_SELF_RESET = 47,        // parameter: what the check found (0-3)
    ZOR_T1E1_EVENT_TR08_STATE_CHANGE = 48, // on the robbed-bit device
    ZOR_T1E1_EVENT_AUTOMATIC_RESYNC = 63,  // parameter: forced resynchronisations left
    ZOR_T1E1_EVENT_COUNT = 64
};

// The parameter of ZOR_T1E1_EVENT_SELF_RESET and ZOR_T1E1_EVENT_FATAL_ERROR: what was found.
enum ZorT1E1SelfResetCause
{
    ZOR_T1E1_CAUSE_IPC_ACTIVE_HIGH = 0,   // the interrupt pin is not push-pull active high
    ZOR_T1E1_CAUSE_IPC_ACTIVE_LOW = 1,    // the interrupt pin is not push-pull active low
    ZOR_T1E1_CAUSE_GIS = 2,               // the global interrupt status read 0xFF
    ZOR_T1E1_CAUSE_REGISTER_INTEGRITY = 3 // a register lost its value
};

#endif
