// The receive side's view of the line: frame alignment and alarms (FRS0), the
// transmit line's and time slot 16's state (FRS1), the error counters and the
// one-second clock, the forced resynchronisation and the CRC4 multiframe search.
//
// Errors, slips and the time slot 16 states do not arise by themselves here; a
// test injects them.
#pragma once

#include "platform/card/falc/FalcInterrupts.h"
#include "platform/card/falc/FalcLineFrame.h"
#include "platform/card/falc/FalcLineMode.h"
#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

// In the order of their register pairs, FECL/FECH first.
enum class FalcCounter : std::uint8_t
{
    FrameErrors,    // FEC
    CodeViolations, // CVC
    CrcErrors,      // CEC1
    EBitErrors,     // EBC
    Sa6CrcFromTe,   // CEC2
    Sa6CrcAtT,      // CEC3
    Count
};

class FalcLineStatus
{
public:
    FalcLineStatus(FalcRegisterFile& registers, FalcInterrupts& interrupts);

    // Power-on: no signal seen yet, counters zero. The fault knobs stay.
    void Clear();

    // One frame of the line (null: nothing connected).
    void ReceiveFrame(const FalcLineMode& mode, const FalcLineFrame* pFrame);
    bool Aligned() const;

    // DEC written: the counters of its bits start again from zero.
    void ResetCounters(std::uint8_t decBits);

    // FMR0's resynchronisation bit rose: the receiver drops its frame alignment
    // and searches it again for a few frames.
    void ForceResynchronisation();

    void InjectErrors(FalcCounter counter, std::uint32_t nErrors);
    void InjectReceiveSlip(bool bPositive);
    void InjectTransmitSlip(bool bPositive);
    void SetTransmitLineFault(bool bShort, bool bOpen);
    void SetLossOfSignal(bool bLost) { m_bInputLost = bLost; }
    // E1 time slot 16 (CAS multiframe) as received: each change raises its ISR3 bit.
    void SetTimeSlot16Status(bool bLossOfMultiframe, bool bAis, bool bRemoteAlarm);

private:
    static constexpr std::uint32_t CounterCount = static_cast<std::uint32_t>(FalcCounter::Count);

    std::uint8_t Evaluate(const FalcLineMode& mode, const FalcLineFrame* pFrame) const;
    void UpdateFrs0(std::uint8_t frs0);
    void UpdateFrs1(std::uint8_t frs1, std::uint8_t isr1, std::uint8_t isr3);
    void SearchMultiframe(const FalcLineMode& mode);
    void ShowCounters(const std::uint16_t* pCounts);
    void OneSecond();
    bool CountersLatchedPerSecond() const;

    FalcRegisterFile& m_registers;
    FalcInterrupts& m_interrupts;
    std::uint8_t m_nFrs0;
    std::uint8_t m_nFrs1;
    std::uint16_t m_anCount[CounterCount];
    std::uint32_t m_nFrameInSecond;
    std::uint32_t m_nResyncFramesLeft;        // frames the forced search still takes
    std::uint32_t m_nFramesWithoutMultiframe; // since frame alignment, CRC4 multiframe not found
    bool m_bErrorsThisSecond;
    bool m_bInputLost;
};

} // namespace ZorCard
