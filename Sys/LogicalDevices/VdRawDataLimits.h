// The attribute ids, host attribute and sizes that the generic transparent-data receiver and
// sender share with their hosts and their callers, and the small steps both take alike.
#pragma once

#include <stddef.h>
#include <string.h>

#include <ZorResult.h>
#include "Osa/OsaTypes.h"
#include "Sys/LogicalDevices/VdRawData.h"

// Receiver attributes.
constexpr DWORD ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT = 8;  // FIFO octets per time slot
constexpr DWORD ZOR_ATTR_RAWDATA_GENERATE_DATA_EVENTS = 9; // event 0 allowed
// The sender's one attribute: whether event 1 is posted.
constexpr DWORD VD_RAW_DATA_SENDER_ATTR_GENERATE_DATA_EVENTS = 8;
// The host's attribute that answers the sender's packet size (4 bytes).
constexpr DWORD VD_RAW_DATA_HOST_ATTR_PACKET_SIZE = 10;

// Bounds of attribute 8; every time slot gets one FIFO block per 16 octets.
constexpr DWORD VD_RAW_DATA_MIN_OCTETS_PER_TIMESLOT = 16;
constexpr DWORD VD_RAW_DATA_MAX_OCTETS_PER_TIMESLOT = 65536;
constexpr DWORD VD_RAW_DATA_OCTETS_PER_FRAME = 16;
// The largest FIFO a connect creates: a wide pipe with a large attribute 8 must not take the
// driver's memory.
constexpr DWORD VD_RAW_DATA_MAX_FIFO_OCTETS = 4u * 1024u * 1024u;
// One time slot per 64 kbit/s of the pipe's capacity.
constexpr LONG VD_RAW_DATA_KBITS_PER_TIMESLOT = 64;
// Octets of one received block that are kept.
constexpr DWORD VD_RAW_DATA_RX_BLOCK_CB = 4096;

// Notification codes from the host.
constexpr WORD VD_RAW_DATA_NOTIFY_DATA = 0;    // receiver: octets received
constexpr WORD VD_RAW_DATA_NOTIFY_OVERRUN = 1; // receiver: the host lost octets
constexpr WORD VD_RAW_DATA_NOTIFY_TAKEN = 1;   // sender: the host took a packet
constexpr WORD VD_RAW_DATA_NOTIFY_EMPTY = 4;   // sender: the host ran out of data

// The text of an event code from a class's table; rcUnknown for a code outside it.
template <size_t N>
ZorRc VdRawDataEventText(const char* const (&apszTexts)[N], LONG nEventCode, const char** ppszText,
                         ZorRc rcUnknown)
{
    if (nEventCode < 0 || static_cast<size_t>(nEventCode) >= N)
    {
        return rcUnknown;
    }
    *ppszText = apszTexts[nEventCode];
    return ZOR_S_OK;
}

// Copies the first min(cbMask, 512) time-slot bytes of a connecting pipe (none for a null mask).
inline void VdRawDataCopyMap(BYTE (&sqMap)[VD_RAW_DATA_TIMESLOT_MAP_CB], const BYTE* pMask, DWORD cbMask)
{
    if (pMask != nullptr)
    {
        memcpy(sqMap, pMask, cbMask < sizeof(sqMap) ? cbMask : sizeof(sqMap));
    }
}
