// The HPI registers of one processor at word level: HPIC, HPIA with its extended
// page (XHPIA), and HPID with and without address increment.
//
// Increment rule of the C54x HPI: a write through HPID first steps HPIA and then
// stores, a read through HPID first fetches and then steps HPIA.
//
// Hardware assumption of this model: the increment works on the 16 bits of HPIA
// only and wraps from 0xFFFF to 0x0000 inside the selected extended page; it never
// carries into XHPIA. Only an explicit XHPIA write changes the page. (So a write
// from the first word of a page, HPIA = 0xFFFF, lands at that page's word 0, and a
// transfer that runs over a 64 K boundary wraps to the start of the same page.)
#pragma once

#include "platform/card/dsp/DspHostPortListener.h"
#include "platform/card/dsp/DspMemory.h"

#include <cstdint>

namespace ZorCard
{

class DspHostPort
{
public:
    DspHostPort(DspMemory& memory, bool bExtendedAddressing, DspHostPortListener& listener);

    // Host side.
    std::uint16_t ReadControl() const;
    void WriteControl(std::uint16_t nValue);
    std::uint16_t ReadAddress() const;
    void WriteAddress(std::uint16_t nValue);
    std::uint16_t ReadData(bool bIncrement);
    void WriteData(std::uint16_t nValue, bool bIncrement);

    // Processor side: HINT is raised by the processor and cleared by the host.
    void RaiseHostInterrupt() { m_bHint = true; }
    void DropHostInterrupt() { m_bHint = false; }
    bool HostInterrupt() const { return m_bHint || m_bHintStuck; }

    // Faults: HINT that the host cannot clear; data lines that always read as 1.
    void SetHostInterruptStuck(bool bStuck) { m_bHintStuck = bStuck; }
    void SetStuckDataBits(std::uint16_t nMask) { m_nStuckDataBits = nMask; }

    std::uint16_t Hpia() const { return m_nHpia; }
    std::uint8_t ExtendedPage() const { return m_nPage; }
    bool XhpiaSelected() const { return m_bXhpiaSelected; }
    std::uint32_t CurrentAddress() const;

    // HPIC or XHPIA writes whose two bytes differ (the chip needs them equal).
    std::uint32_t SplitByteWrites() const { return m_nSplitByteWrites; }

private:
    std::uint8_t SameByteValue(std::uint16_t nValue);
    void StepAddress();

    DspMemory& m_memory;
    DspHostPortListener& m_listener;
    bool m_bExtendedAddressing;
    std::uint16_t m_nHpia = 0;
    std::uint8_t m_nPage = 0;
    bool m_bXhpiaSelected = false;
    bool m_bHint = false;
    bool m_bHintStuck = false;
    std::uint16_t m_nStuckDataBits = 0;
    std::uint32_t m_nSplitByteWrites = 0;
};

} // namespace ZorCard
