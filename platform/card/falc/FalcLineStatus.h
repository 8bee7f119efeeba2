// The receive side's view of the line: frame alignment and alarms (FRS0), the
// transmit line's state (FRS1), the error counters and the one-second clock.
//
// Errors and slips do not arise by themselves here; a test injects them.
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
    FrameErrors,      // FEC
    CodeViolations,   // CVC
    CrcErrors,        // CEC1
    EBitErrors,       // EBC
    Sa6CrcFromTe,     // CEC2
    Sa6CrcAtT,        // CEC3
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

    void InjectErrors(FalcCounter counter, std::uint32_t nErrors);
    void InjectReceiveSlip(bool bPositive);
    void InjectTransmitSlip(bool bPositive);
    void SetTransmitLineFault(bool bShort, bool bOpen);
    void SetLossOfSignal(bool bLost) { m_bInputLost = bLost; }

private:
    static constexpr std::uint32_t CounterCount = static_cast<std::uint32_t>(FalcCounter::Count);

    std::uint8_t Evaluate(const FalcLineMode& mode, const FalcLineFrame* pFrame) const;
    void UpdateFrs0(std::uint8_t frs0);
    void ShowCounters(const std::uint16_t* pCounts);
    void OneSecond();
    bool CountersLatchedPerSecond() const;

    FalcRegisterFile& m_registers;
    FalcInterrupts& m_interrupts;
    std::uint8_t m_nFrs0;
    std::uint8_t m_nFrs1;
    std::uint16_t m_anCount[CounterCount];
    std::uint32_t m_nFrameInSecond;
    bool m_bErrorsThisSecond;
    bool m_bInputLost;
};

} // namespace ZorCard
