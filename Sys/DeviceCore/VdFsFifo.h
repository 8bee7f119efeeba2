// VdFsFifo: first-in first-out store of received frames. Frames of any length share one octet ring
// (each frame contiguous, never split at the ring's end) beside a ring of fixed-size descriptors.
// The interrupt side inserts; application threads extract, reset and re-initialise. Every change and
// every read of the bookkeeping holds the FIFO's own lock.
#pragma once

#include <stdint.h>

#include <ZorResult.h>
#include "Osa/OsaMutex.h"
#include "Sys/DeviceCore/FsFifoDescriptor.h"

class VdFsFifo
{
public:
    VdFsFifo(); // holds no storage: usable after Init
    ~VdFsFifo();

    VdFsFifo(const VdFsFifo&) = delete;
    VdFsFifo& operator=(const VdFsFifo&) = delete;

    // Allocates room for coMaxFrames frames of together at most cbOctetBuffer - 1 bytes; the frames
    // held are dropped. False when out of memory: the FIFO then holds no storage and refuses every
    // frame.
    bool Init(DWORD coMaxFrames, DWORD cbOctetBuffer);

    // Drops every frame and clears the high-water marks and the overflow count; always true.
    bool Reset();

    // Stores one frame. False when refused: an empty frame, no free descriptor, too few free bytes
    // or no contiguous place for it; each refusal counts as an overflow.
    bool Insert(uint64_t qwTag, DWORD nStatus, DWORD nSequence, const void* pData, DWORD cbLength);

    // Takes the oldest frame into pBuffer. Status, sequence and length are written as four
    // little-endian bytes each, the tag as its eight bytes, so they may lie at any alignment.
    //   no frame: status, sequence and length 0 (tag untouched); ZOR_S_FALSE
    //   frame longer than cbBuffer, bTruncate false: outputs 0, frame kept; reason 28
    //   null pBuffer: outputs 0, frame kept; reason 28
    //   else: the first min(cbBuffer, length) bytes, the full length; frame removed; ZOR_S_OK, or
    //         reason 28 when it was cut.
    ZorRc Extract(void* pTag, void* pStatus, void* pSequence, void* pBuffer, DWORD cbBuffer, void* pLength,
                  bool bTruncate);

    // Replaces the status of the newest frame held, so that a receiver can mark the end of a unit
    // after its octets were stored. False when no frame is held (nothing changes).
    bool SetNewestStatus(DWORD nStatus);

    DWORD GetMaxFrames() const;
    DWORD GetOctetBufferSize() const;
    DWORD GetFramesInUse() const;
    DWORD GetOctetsInUse() const;
    DWORD GetOverflowCount() const;

    // The high-water mark; it then restarts from the present use.
    DWORD ReadAndResetMaxFrames();
    DWORD ReadAndResetMaxOctets();

private:
    void ClearPositionsAndCounts();
    // Under the lock: true when cbLength bytes fit in one piece, with the write offset at its start.
    bool FindContiguousPlace(DWORD cbLength);
    void FreeStorage();
    DWORD ReadLocked(const DWORD& nMember) const;

    DWORD m_coMaxFrames;
    DWORD m_cbOctetBuffer;
    DWORD m_iFrameInsert;
    DWORD m_iFrameExtract;
    DWORD m_iOctetWrite;
    DWORD m_iOctetRead; // 0 while empty
    DWORD m_cbOctetsInUse;
    DWORD m_coFramesInUse;
    DWORD m_cbMaxOctetsInUse;
    DWORD m_coMaxFramesInUse;
    DWORD m_coOverflows;
    FsFifoDescriptor* m_pFrames;
    BYTE* m_pOctets;
    mutable OsaMutex m_lock;
};
