// Board attributes and board events, shared by the driver's board classes and the API library.
// Ids 0-7 are every device's (ZorAttributes.h); a board answers these from 8 up.
#ifndef ZOR_BOARD_ATTRIBUTES_H
#define ZOR_BOARD_ATTRIBUTES_H

enum ZorBoardAttribute
{
    ZOR_ATTR_BRD_SERIAL_NUMBER = 8,      // text, read-only
    ZOR_ATTR_BRD_FIRMWARE_BUILD = 9,     // text, read-only
    ZOR_ATTR_BRD_CIS_REV = 10,           // text, read-only (PCMCIA boards)
    ZOR_ATTR_BRD_BUS_NUMBER = 12,        // 32-bit, read-only
    ZOR_ATTR_BRD_SOCKET = 13,            // 32-bit, read-only (PCMCIA boards)
    ZOR_ATTR_BRD_USER_STRING = 16,       // text, read-only
    ZOR_ATTR_BRD_DONGLE = 17,            // text, written by the card classes
    ZOR_ATTR_BRD_MAX_DPC_TIMESLICE = 18, // 32-bit milliseconds, writable
    ZOR_ATTR_BRD_PNP_ID = 19,            // wide text with its NUL, read-only
    ZOR_ATTR_BRD_AMP_20DB_0 = 20,        // boolean, Plus cards
    ZOR_ATTR_BRD_AMP_20DB_1 = 21,        // boolean, Plus cards
    ZOR_ATTR_BRD_DEVICE_ID = 22,         // 32-bit, read-only
    ZOR_ATTR_BRD_SUBSYSTEM_ID = 23,      // 32-bit (its low 16 bits), read-only
    ZOR_ATTR_BRD_CLOCK_CONTROL = 24      // boolean, Plus cards
};

// Events that a board posts on itself from its interrupt service.
enum ZorBoardEvent
{
    ZOR_BRD_EVENT_FATAL_ERROR = 0,       // the service gave up: interrupts stay masked
    ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH = 1, // the 101st pass of one deferred run
    ZOR_BRD_EVENT_INVALID_IRQ = 2,       // card absent (parameter 0) or gone (parameter 1)
    ZOR_BRD_EVENT_COUNT = 3
};

#endif
