/*
 * Moves records from a bounded first-in, first-out queue into a circular buffer of words that the
 * host reads. Write asks Fill for the room before each record, lets WriteRecord lay out the front
 * one and then drops it from the queue. The program keeps its write offset itself, while the
 * host's read pointer is read over the bus each time. Reset supplies the map on which every
 * position rests.
 */
#include "platform/card/dsp/DspFirmwareRing.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"

#include <cstdio>

namespace ZorCard
{

using namespace DspFirmwareProtocol;

namespace
{

constexpr std::uint32_t kHalfShift = 16;

} // namespace

// The written and lost counts and the hold are left as they were, so they run on across a reset.
void DspFirmwareRing::Reset(const DspFirmwareMap& map)
{
    m_map = map;
    m_nWriteOffset = 0;
    m_queue.clear();
    m_nLeastFree = map.nEventRingLength;
}

void DspFirmwareRing::Rewind()
{
    m_nWriteOffset = 0;
    m_nLeastFree = m_map.nEventRingLength;
}

bool DspFirmwareRing::Queue(const DspFirmwareRecord& record)
{
    if (m_queue.size() >= kQueueLimit)
    {
        ++m_nLost;
        return false;
    }
    m_queue.push_back(record);
    return true;
}

bool DspFirmwareRing::Fill(DspProgramBus& bus, std::uint32_t* pnUnread, std::uint32_t* pnFree) const
{
    *pnUnread = 0;
    *pnFree = 0;
    const std::uint32_t nLength = m_map.nEventRingLength;
    const std::uint32_t nReadPointer = bus.ReadWord(m_map.nEventReadPointer);
    // The zero length is refused here because the remainder below would divide by it.
    if (nLength == 0 || nReadPointer < m_map.nEventRingStart ||
        nReadPointer >= m_map.nEventRingStart + nLength)
    {
        return false;
    }
    // Equal offsets mean an empty ring, so one word must stay free or a full ring would look
    // empty. With length 100, write offset 5 and read offset 95, 10 words are unread and 89 are
    // free.
    const std::uint32_t nReadOffset = nReadPointer - m_map.nEventRingStart;
    *pnUnread = (m_nWriteOffset + nLength - nReadOffset) % nLength;
    *pnFree = nLength - *pnUnread - 1;
    return true;
}

bool DspFirmwareRing::CanWrite(DspProgramBus& bus, const DspFirmwareFraming& framing) const
{
    std::uint32_t nUnread = 0;
    std::uint32_t nFree = 0;
    return !m_queue.empty() && !m_bHeldFull && Fill(bus, &nUnread, &nFree) &&
           RecordWords(m_queue.front(), framing) <= nFree;
}

std::uint32_t DspFirmwareRing::Write(DspProgramBus& bus, const DspFirmwareFraming& framing,
                                     std::uint32_t nTime, std::uint32_t nMax,
                                     std::vector<std::string>* pViolations)
{
    std::uint32_t nWritten = 0;
    while (nWritten < nMax && !m_queue.empty() && !m_bHeldFull)
    {
        std::uint32_t nUnread = 0;
        std::uint32_t nFree = 0;
        if (!Fill(bus, &nUnread, &nFree))
        {
            char szText[96];
            std::snprintf(szText, sizeof(szText), "ring read pointer %04X outside the ring",
                          static_cast<unsigned>(bus.ReadWord(m_map.nEventReadPointer)));
            pViolations->push_back(szText);
            break;
        }
        // Taken before the record goes in, so the low mark shows the room found, not the room
        // left.
        m_nLeastFree = nFree < m_nLeastFree ? nFree : m_nLeastFree;
        const DspFirmwareRecord& record = m_queue.front();
        // A front record that does not fit stops the loop, so a shorter one behind it cannot
        // overtake it.
        if (RecordWords(record, framing) > nFree)
        {
            break;
        }
        WriteRecord(bus, record, framing, nTime);
        m_queue.pop_front();
        ++m_nWritten;
        ++nWritten;
    }
    return nWritten;
}

std::uint32_t DspFirmwareRing::RecordWords(const DspFirmwareRecord& record,
                                           const DspFirmwareFraming& framing) const
{
    // The 2 stands for the code word and the data count. With handle, task reference, time stamp
    // and 3 data words a record takes 11 words; the empty mark is not counted, as Fill has kept
    // its word back.
    return 2 + (framing.bHandle ? 1 : 0) + (framing.bTaskRef ? 1 : 0) +
           (framing.bTimeStamp ? kTimeStampWords : 0) + static_cast<std::uint32_t>(record.words.size());
}

std::uint32_t DspFirmwareRing::Position(std::uint32_t nOffset) const
{
    return m_map.nEventRingStart + nOffset % m_map.nEventRingLength;
}

// Everything behind the code word first, then the empty mark after the record, then the code
// word over the old empty mark.
void DspFirmwareRing::WriteRecord(DspProgramBus& bus, const DspFirmwareRecord& record,
                                  const DspFirmwareFraming& framing, std::uint32_t nTime)
{
    std::uint32_t nOffset = m_nWriteOffset + 1;
    if (framing.bHandle)
    {
        bus.WriteWord(Position(nOffset++), record.nHandle);
    }
    if (framing.bTaskRef)
    {
        bus.WriteWord(Position(nOffset++), record.nTaskRef);
    }
    if (framing.bTimeStamp)
    {
        // The low half goes first: time 0x00012345 is written as 2345, 0001, 0, 0.
        const std::uint16_t aStamp[kTimeStampWords] = {static_cast<std::uint16_t>(nTime),
                                                       static_cast<std::uint16_t>(nTime >> kHalfShift), 0, 0};
        for (std::uint16_t nWord : aStamp)
        {
            bus.WriteWord(Position(nOffset++), nWord);
        }
    }
    bus.WriteWord(Position(nOffset++), static_cast<std::uint16_t>(record.words.size()));
    for (std::uint16_t nWord : record.words)
    {
        bus.WriteWord(Position(nOffset++), nWord);
    }
    bus.WriteWord(Position(nOffset), kRingEmpty);
    const std::uint16_t nCodeWord =
        static_cast<std::uint16_t>((record.nCode & kCodeMask) | (record.bOddBytes ? kRecordOddBytes : 0));
    bus.WriteWord(Position(m_nWriteOffset), nCodeWord);
    m_nWriteOffset = nOffset % m_map.nEventRingLength;
}

} // namespace ZorCard
