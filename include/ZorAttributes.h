// Device attributes shared by the driver and the API library: the type codes and
// the ids that every device answers (0-7), and the ids of the event queue.
// A class's own ids start at ZOR_ATTR_END.
#ifndef ZOR_ATTRIBUTES_H
#define ZOR_ATTRIBUTES_H

enum ZorAttributeType
{
    ZOR_ATTR_TYPE_STRING = 0, // 8-bit text ending in a NUL; the size counts the NUL
    ZOR_ATTR_TYPE_UINT32 = 1, // unsigned 32-bit number, size 4
    ZOR_ATTR_TYPE_BOOL = 2,   // 0 or 1 held in 32 bits, size 4
    ZOR_ATTR_TYPE_BINARY = 3  // a block of bytes of the stated size
};

// Common to every device; all ZOR_ATTR_TYPE_UINT32, writable only 4, 6 and 7.
enum ZorDeviceAttribute
{
    ZOR_ATTR_DEVICE_HOST = 0,      // handle of the parent (host) device
    ZOR_ATTR_DEVICE_BOARD = 1,     // handle of the board that hosts the device
    ZOR_ATTR_DEVICE_TYPE = 2,      // the device type (ZorDeviceTypes.h)
    ZOR_ATTR_DEVICE_INDEX = 3,     // the instance number
    ZOR_ATTR_IRP_QUEUE_LIMIT = 4,  // queue limit of request path 0
    ZOR_ATTR_IRP_QUEUE_LENGTH = 5, // requests queued on path 0, the running one included
    ZOR_ATTR_USER_DATA0 = 6,       // free for the application
    ZOR_ATTR_USER_DATA1 = 7,       // free for the application
    ZOR_ATTR_END = 8               // first id of a class's own attributes
};

// Event queue (device type -1); all ZOR_ATTR_TYPE_UINT32, size 4, read-only.
enum ZorEventQueueAttribute
{
    ZOR_ATTR_EVENT_QUEUE_USER_EVENT = 8,     // number of the bound user event, -1 when none
    ZOR_ATTR_EVENT_QUEUE_SIZE = 9,           // capacity in records
    ZOR_ATTR_EVENT_QUEUE_CURRENT_USAGE = 10, // records now queued
    ZOR_ATTR_EVENT_QUEUE_MAX_USAGE = 11,     // high-water count; reading sets it to the present count
    ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS = 12  // records refused by a full ring; reading resets it
};

// HDLC receiver (device type -22): its frame FIFO; all ZOR_ATTR_TYPE_UINT32, size 4, read-only.
enum ZorHdlcReceiverAttribute
{
    ZOR_ATTR_HDLC_FIFO_MAX_FRAMES = 8,
    ZOR_ATTR_HDLC_FIFO_MAX_OCTETS = 9,
    ZOR_ATTR_HDLC_FIFO_PEAK_OCTETS = 10, // reading sets it to the present count
    ZOR_ATTR_HDLC_FIFO_PEAK_FRAMES = 11, // reading sets it to the present count
    ZOR_ATTR_HDLC_FIFO_OCTETS = 12,
    ZOR_ATTR_HDLC_FIFO_FRAMES = 13,
    ZOR_ATTR_HDLC_FIFO_OVERFLOWS = 14 // insertions refused since the FIFO was last reset
};

// HDLC sender (device type -21): ZOR_ATTR_TYPE_BOOL, size 4, writable; kept, not used by the driver.
enum ZorHdlcSenderAttribute
{
    ZOR_ATTR_HDLC_SENDER_OPTION = 8,
    // The sender on a signal processor: passed to the firmware with the next init.
    ZOR_ATTR_HDLC_SENDER_FIRMWARE_OPTION = 9
};

#endif
