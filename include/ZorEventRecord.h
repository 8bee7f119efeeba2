// The 32-byte event record that devices post and applications take from their
// event queues; the same bytes travel between driver and library.
#ifndef ZOR_EVENT_RECORD_H
#define ZOR_EVENT_RECORD_H

#include <stdint.h>

#pragma pack(push, 1)
struct EventRecord
{
    uint64_t m_nTimeStamp;    // driver clock at posting: 100-ns local time since 1601, or the raw counter
    int32_t m_nDeviceType;    // the source's device type (ZorDeviceTypes.h)
    int32_t m_nEventSourceId; // id the application gave when it opened the source; -1 when not open
    uint32_t m_hSource;       // the source's device handle
    int32_t m_nEventCode;     // meaning and text belong to the source's class
    int32_t m_nParam1;        // 0 for most events; a result code or a request's tag for some
    int32_t m_nParam2;
};
#pragma pack(pop)

#define ZOR_EVENT_RECORD_CB 32
static_assert(sizeof(EventRecord) == ZOR_EVENT_RECORD_CB, "event records are 32 bytes");

#endif
