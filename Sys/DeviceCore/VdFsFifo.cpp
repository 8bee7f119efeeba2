/*
 * Stores frames in two rings that advance together: Insert fills the descriptor at the insert
 * index and copies the octets at the write offset, and Extract copies the oldest frame out and
 * moves the extract index and read offset on. The positions, use counts and high-water marks are
 * shared by all methods and change under m_lock. Init has to succeed before a frame is accepted,
 * and calling it again discards what is held.
 */
#include "Sys/DeviceCore/VdFsFifo.h"

#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdContainerAlloc.h"
#include "Sys/DeviceCore/VdFsFifoRc.h"

namespace
{
// Reply records hold these words at any alignment.
void StoreLittleEndian32(void* pTarget, DWORD dwValue)
{
    // Callers may pass null for an output they do not want.
    if (pTarget == nullptr)
    {
        return;
    }
    BYTE* pb = static_cast<BYTE*>(pTarget);
    pb[0] = static_cast<BYTE>(dwValue);
    pb[1] = static_cast<BYTE>(dwValue >> 8);
    pb[2] = static_cast<BYTE>(dwValue >> 16);
    pb[3] = static_cast<BYTE>(dwValue >> 24);
}

void ZeroOutputs(void* pStatus, void* pSequence, void* pLength)
{
    StoreLittleEndian32(pStatus, 0);
    StoreLittleEndian32(pSequence, 0);
    StoreLittleEndian32(pLength, 0);
}
} // namespace

VdFsFifo::VdFsFifo() : m_coMaxFrames(0), m_cbOctetBuffer(0), m_pFrames(nullptr), m_pOctets(nullptr)
{
    ClearPositionsAndCounts();
}

VdFsFifo::~VdFsFifo()
{
    FreeStorage();
}

void VdFsFifo::ClearPositionsAndCounts()
{
    m_iFrameInsert = 0;
    m_iFrameExtract = 0;
    m_iOctetWrite = 0;
    m_iOctetRead = 0;
    // Counts frame octets only; bytes skipped at the buffer's end when a frame moves to offset 0
    // are not included.
    m_cbOctetsInUse = 0;
    m_coFramesInUse = 0;
    m_cbMaxOctetsInUse = 0;
    m_coMaxFramesInUse = 0;
    m_coOverflows = 0;
}

void VdFsFifo::FreeStorage()
{
    VdContainerAlloc::Free(m_pFrames);
    VdContainerAlloc::Free(m_pOctets);
    m_pFrames = nullptr;
    m_pOctets = nullptr;
}

bool VdFsFifo::Init(DWORD coMaxFrames, DWORD cbOctetBuffer)
{
    OsaLockGuard guard(&m_lock);
    ClearPositionsAndCounts();
    FreeStorage();
    // Without storage the capacities stay 0, so that every insert is refused.
    m_coMaxFrames = 0;
    m_cbOctetBuffer = 0;
    // Keeps the multiplication below from wrapping to a small size where size_t has 32 bits.
    if (coMaxFrames > SIZE_MAX / sizeof(FsFifoDescriptor))
    {
        return false;
    }
    m_pFrames = static_cast<FsFifoDescriptor*>(
        VdContainerAlloc::Allocate(static_cast<size_t>(coMaxFrames) * sizeof(FsFifoDescriptor)));
    if (m_pFrames == nullptr)
    {
        return false;
    }
    m_pOctets = static_cast<BYTE*>(VdContainerAlloc::Allocate(cbOctetBuffer));
    if (m_pOctets == nullptr)
    {
        // The two rings exist together or not at all.
        FreeStorage();
        return false;
    }
    m_coMaxFrames = coMaxFrames;
    m_cbOctetBuffer = cbOctetBuffer;
    return true;
}

bool VdFsFifo::Reset()
{
    OsaLockGuard guard(&m_lock);
    // Storage and capacities stay, so the FIFO accepts frames again at once.
    ClearPositionsAndCounts();
    return true;
}

// A contiguous place that keeps one byte free: after the write offset, else from offset 0 when
// the oldest frame starts beyond the new one (the write offset then moves to 0).
bool VdFsFifo::FindContiguousPlace(DWORD cbLength)
{
    // The free space is the gap between the offsets. The strict comparison keeps the write offset
    // from catching up with the read offset, since equal offsets stand for an empty ring: with
    // write 10 and read 30, at most 19 bytes fit.
    if (m_iOctetWrite < m_iOctetRead)
    {
        return cbLength < m_iOctetRead - m_iOctetWrite;
    }
    // The used part lies before the write offset. With a buffer of 100, write 90 and read 40, up
    // to 9 bytes go at offset 90, 10 to 39 bytes go at offset 0, and 40 are refused.
    if (cbLength < m_cbOctetBuffer - m_iOctetWrite)
    {
        return true;
    }
    if (cbLength >= m_iOctetRead)
    {
        return false;
    }
    m_iOctetWrite = 0;
    return true;
}

bool VdFsFifo::Insert(uint64_t qwTag, DWORD nStatus, DWORD nSequence, const void* pData, DWORD cbLength)
{
    // FindContiguousPlace comes last in the test because it may move the write offset, which must
    // not happen for a frame refused on other grounds. Without storage the first comparison is
    // already true (0 >= 0), so the null rings and the modulo by zero below are not reached.
    OsaLockGuard guard(&m_lock);
    // Every refused frame is counted, whether it lacks a descriptor, the bytes or one piece of them.
    if (m_coFramesInUse >= m_coMaxFrames || cbLength > m_cbOctetBuffer - m_cbOctetsInUse || cbLength == 0 ||
        pData == nullptr || !FindContiguousPlace(cbLength))
    {
        ++m_coOverflows;
        return false;
    }

    FsFifoDescriptor& frame = m_pFrames[m_iFrameInsert];
    memcpy(frame.abTag, &qwTag, sizeof(frame.abTag));
    frame.nStatus = nStatus;
    frame.nSequence = nSequence;
    frame.iOffset = m_iOctetWrite;
    frame.cbLength = cbLength;
    memcpy(m_pOctets + m_iOctetWrite, pData, cbLength);

    m_iFrameInsert = (m_iFrameInsert + 1) % m_coMaxFrames;
    m_iOctetWrite = (m_iOctetWrite + cbLength) % m_cbOctetBuffer;
    ++m_coFramesInUse;
    m_cbOctetsInUse += cbLength;
    if (m_coFramesInUse > m_coMaxFramesInUse)
    {
        m_coMaxFramesInUse = m_coFramesInUse;
    }
    if (m_cbOctetsInUse > m_cbMaxOctetsInUse)
    {
        m_cbMaxOctetsInUse = m_cbOctetsInUse;
    }
    return true;
}

ZorRc VdFsFifo::Extract(void* pTag, void* pStatus, void* pSequence, void* pBuffer, DWORD cbBuffer,
                        void* pLength, bool bTruncate)
{
    // The lock is held for the whole extract, so that a reset or a second reader cannot come
    // between reading the oldest frame and releasing it.
    OsaLockGuard guard(&m_lock);
    if (m_coFramesInUse == 0)
    {
        ZeroOutputs(pStatus, pSequence, pLength);
        return ZOR_S_FALSE;
    }
    const FsFifoDescriptor& frame = m_pFrames[m_iFrameExtract];
    ZorRc rc = ZOR_S_OK;
    // The descriptor is still untouched here, so returning without bTruncate leaves the frame as
    // the oldest one for a retry with a larger buffer.
    if (cbBuffer < frame.cbLength)
    {
        if (!bTruncate)
        {
            ZeroOutputs(pStatus, pSequence, pLength);
            return VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL;
        }
        rc = VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL;
    }
    if (pBuffer == nullptr)
    {
        ZeroOutputs(pStatus, pSequence, pLength);
        return VD_RC_FS_FIFO_EXTRACT_NO_BUFFER;
    }

    if (pTag != nullptr)
    {
        memcpy(pTag, frame.abTag, sizeof(frame.abTag));
    }
    StoreLittleEndian32(pStatus, frame.nStatus);
    StoreLittleEndian32(pSequence, frame.nSequence);
    memcpy(pBuffer, m_pOctets + frame.iOffset, cbBuffer < frame.cbLength ? cbBuffer : frame.cbLength);
    // The full length shows how much was cut: a 300-byte frame read into 100 bytes yields 100
    // bytes and length 300, and the other 200 are gone.
    StoreLittleEndian32(pLength, frame.cbLength);

    m_cbOctetsInUse -= frame.cbLength;
    --m_coFramesInUse;
    m_iFrameExtract = (m_iFrameExtract + 1) % m_coMaxFrames;
    if (m_coFramesInUse == 0)
    {
        OSA_ASSERT(m_iFrameExtract == m_iFrameInsert);
        OSA_ASSERT(m_coFramesInUse == 0);
        // Starting again at offset 0 gives the next frame the whole buffer less one byte;
        // otherwise the space would stay divided around the old offsets.
        m_iOctetWrite = 0;
        m_iOctetRead = 0;
    }
    else
    {
        // Taken from the next descriptor rather than advanced by the length, because that frame
        // may have been placed at offset 0, past an unused tail.
        m_iOctetRead = m_pFrames[m_iFrameExtract].iOffset;
    }
    return rc;
}

bool VdFsFifo::SetNewestStatus(DWORD nStatus)
{
    // Under the lock, so that a reader cannot take the frame between finding and changing it.
    OsaLockGuard guard(&m_lock);
    if (m_coFramesInUse == 0)
    {
        return false;
    }
    // Adding the capacity before subtracting avoids unsigned wrap-around: with 8 descriptors and
    // insert index 0, the newest is 7.
    const DWORD iNewest = (m_iFrameInsert + m_coMaxFrames - 1) % m_coMaxFrames;
    m_pFrames[iNewest].nStatus = nStatus;
    return true;
}

// The member comes by reference so that it is read after the lock is taken; passed by value, it
// would be read before.
DWORD VdFsFifo::ReadLocked(const DWORD& nMember) const
{
    OsaLockGuard guard(&m_lock);
    return nMember;
}

DWORD VdFsFifo::GetMaxFrames() const
{
    return ReadLocked(m_coMaxFrames);
}

DWORD VdFsFifo::GetOctetBufferSize() const
{
    return ReadLocked(m_cbOctetBuffer);
}

DWORD VdFsFifo::GetFramesInUse() const
{
    return ReadLocked(m_coFramesInUse);
}

DWORD VdFsFifo::GetOctetsInUse() const
{
    return ReadLocked(m_cbOctetsInUse);
}

DWORD VdFsFifo::GetOverflowCount() const
{
    return ReadLocked(m_coOverflows);
}

DWORD VdFsFifo::ReadAndResetMaxFrames()
{
    OsaLockGuard guard(&m_lock);
    DWORD coMax = m_coMaxFramesInUse;
    // Restarting at the present use instead of 0 keeps the mark from falling below what is held.
    m_coMaxFramesInUse = m_coFramesInUse;
    return coMax;
}

DWORD VdFsFifo::ReadAndResetMaxOctets()
{
    OsaLockGuard guard(&m_lock);
    DWORD cbMax = m_cbMaxOctetsInUse;
    m_cbMaxOctetsInUse = m_cbOctetsInUse;
    return cbMax;
}
