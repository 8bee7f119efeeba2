// Where a processor class's programs keep their host interface in DSP memory (16-bit data
// addresses, lengths in words), and the limits of the buffers the driver keeps for it.
#pragma once

#include "Osa/OsaTypes.h"

// The largest mailbox data area any processor may announce, in words.
constexpr DWORD VD_DSP_SDK_IOCTL_DATA_MAX_SIZE = 8192;
// Command-reply buffer of every concrete C54x class, in words.
constexpr DWORD VD_DSP_REPLY_BUFFER_WORDS = 0x203;
// Entries of a processor's logical-device table; connect points per direction.
constexpr DWORD VD_DSP_LOGIC_DEVS_MAX = 256;
constexpr DWORD VD_DSP_CONNECT_POINTS = 32;
constexpr DWORD VD_DSP_CONNECT_MAP_CB = 32;

struct VdDspMemoryMap
{
    WORD m_nEventBufStartAddr;      // first word of the event ring
    WORD m_nEventBufLen;            // ring length in words
    WORD m_nEventBufProcessingAddr; // the ring's read pointer (just before the ring)
    WORD m_nIoctlCodeAddr;          // first word of the command mailbox
    WORD m_nIoctlDataMaxSize;       // mailbox data area in words
};

// The buffers a concrete processor object carries behind its base part.
template <DWORD EventRingWords> struct VdDspBuffers
{
    WORD m_aReply[VD_DSP_REPLY_BUFFER_WORDS];
    WORD m_aEventData[EventRingWords + 1];
};
