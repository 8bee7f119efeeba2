// The program's side of the event ring: records wait in the program's own queue until the ring
// has room for them, which the program learns from the host's read pointer; each record is
// written with the empty mark behind it and its code word last, so that the host never finds a
// record half written.
#pragma once

#include "platform/card/dsp/DspClass.h"
#include "platform/card/dsp/DspFirmwareCommand.h"
#include "platform/card/dsp/DspProgramBus.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace ZorCard
{

struct DspFirmwareRecord
{
    std::uint16_t nCode = 0;
    std::uint16_t nHandle = 0;
    std::uint16_t nTaskRef = 0;
    std::vector<std::uint16_t> words;
    bool bOddBytes = false; // the last data word carries one byte
};

class DspFirmwareRing
{
public:
    // Records the program keeps while the ring has no room; one more is lost.
    static constexpr std::uint32_t kQueueLimit = 4096;

    // The ring of the map, empty, written from its start (as the host prepared it); the queue
    // is emptied too.
    void Reset(const DspFirmwareMap& map);
    // Writes from the ring's start again (the host has prepared the ring anew); queued records
    // stay queued.
    void Rewind();

    // Queues a record; false (counted as lost) when the queue is full.
    bool Queue(const DspFirmwareRecord& record);

    // Writes up to nMax queued records that fit; answers how many were written.
    std::uint32_t Write(DspProgramBus& bus, const DspFirmwareFraming& framing, std::uint32_t nTime,
                        std::uint32_t nMax, std::vector<std::string>* pViolations);

    // Words the host has not read yet, and the room left for records (one word of the free
    // space is always the empty mark); false when the host's read pointer lies outside the ring.
    bool Fill(DspProgramBus& bus, std::uint32_t* pnUnread, std::uint32_t* pnFree) const;

    // A queued record waits and the ring has room for it now.
    bool CanWrite(DspProgramBus& bus, const DspFirmwareFraming& framing) const;

    // While held the program finds its ring full whatever the host has read.
    void HoldFull(bool bHold) { m_bHeldFull = bHold; }
    bool IsHeldFull() const { return m_bHeldFull; }

    std::uint32_t QueuedRecords() const { return static_cast<std::uint32_t>(m_queue.size()); }
    std::uint32_t WrittenRecords() const { return m_nWritten; }
    std::uint32_t LostRecords() const { return m_nLost; }
    std::uint32_t LeastFree() const { return m_nLeastFree; }

private:
    std::uint32_t RecordWords(const DspFirmwareRecord& record, const DspFirmwareFraming& framing) const;
    std::uint32_t Position(std::uint32_t nOffset) const;
    void WriteRecord(DspProgramBus& bus, const DspFirmwareRecord& record, const DspFirmwareFraming& framing,
                     std::uint32_t nTime);

    DspFirmwareMap m_map = {};
    std::uint32_t m_nWriteOffset = 0; // of the next record's code word, from the ring start
    std::deque<DspFirmwareRecord> m_queue;
    bool m_bHeldFull = false;
    std::uint32_t m_nWritten = 0;
    std::uint32_t m_nLost = 0;
    std::uint32_t m_nLeastFree = 0;
};

} // namespace ZorCard
