// The common model of the card's T1/E1 framer chips (FALC-LH, FALC56).
//
// Register map by chip offset (the chip's own table), storage registers that read
// back, read-only and clear-on-read status, the command register with its busy
// bit, interrupt status and masks, the HDLC controller, signalling registers,
// line status and counters, version identification, the reset input, and the
// fault knobs for every error path a driver has, the transmitted alarms and the
// local and remote loops. The chip advances only when its line (FalcLine) clocks a
// frame.
#pragma once

#include "platform/card/chip/CardChip.h"
#include "platform/card/falc/FalcChipLayout.h"
#include "platform/card/falc/FalcHdlcReceiver.h"
#include "platform/card/falc/FalcHdlcTransmitter.h"
#include "platform/card/falc/FalcInterrupts.h"
#include "platform/card/falc/FalcLineFrame.h"
#include "platform/card/falc/FalcLineStatus.h"
#include "platform/card/falc/FalcRegisterFile.h"
#include "platform/card/falc/FalcSignalling.h"

#include <cstdint>

namespace ZorCard
{

class FalcChip : public CardChip
{
public:
    ~FalcChip() override = default;
    FalcChip(const FalcChip&) = delete;
    FalcChip& operator=(const FalcChip&) = delete;

    std::uint8_t ReadRegister(std::uint32_t offset) override;
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override;
    void SetReset(bool asserted) override;
    bool InterruptActive() const override;

    const char* Name() const { return m_registers.Layout().pName; }
    std::uint32_t RegisterCount() const { return m_registers.Size(); }
    bool HasRegister(FalcReg reg) const { return m_registers.Has(reg); }
    std::uint32_t OffsetOf(FalcReg reg, std::uint32_t index = 0) const
    {
        return m_registers.OffsetOf(reg, index);
    }
    bool ResetHeld() const { return m_bResetHeld; }

    // The line side: what this chip sends in one frame, and what it receives.
    void TransmitFrame(FalcLineFrame* pFrame);
    void ReceiveFrame(const FalcLineFrame* pFrame);

    // Identification: VSTR, and the FALC56 chip identification; kept over resets.
    void SetVersion(std::uint8_t version);
    void SetChipIdentification(std::uint8_t id);

    // The command register stays busy (SIS) for n reads of SIS, or until released.
    // A command written while busy is lost.
    void HoldCommandBusy(std::uint32_t nReads) { m_nBusyReads = nReads; }
    void HoldCommandBusyUntilReleased() { m_bBusyHeld = true; }
    void ReleaseCommandBusy();
    std::uint32_t CommandsLostWhileBusy() const { return m_nCommandsLost; }

    // Fault knobs.
    void SetStuckBits(std::uint32_t offset, std::uint8_t mask, std::uint8_t value);
    void SetResetIgnored(bool bIgnored) { m_bResetIgnored = bIgnored; }
    void SetStuckInterrupt(bool bStuck) { m_interrupts.SetStuck(bStuck); }
    void SetGisOverride(int nValue) { m_interrupts.SetGisOverride(nValue); }

    // Line events.
    void InjectErrors(FalcCounter counter, std::uint32_t nErrors)
    {
        m_lineStatus.InjectErrors(counter, nErrors);
    }
    void InjectReceiveSlip(bool bPositive) { m_lineStatus.InjectReceiveSlip(bPositive); }
    void InjectTransmitSlip(bool bPositive) { m_lineStatus.InjectTransmitSlip(bPositive); }
    void SetTransmitLineFault(bool bShort, bool bOpen) { m_lineStatus.SetTransmitLineFault(bShort, bOpen); }
    void SetLossOfSignal(bool bLost) { m_lineStatus.SetLossOfSignal(bLost); }
    void SetTimeSlot16Status(bool bLossOfMultiframe, bool bAis, bool bRemoteAlarm)
    {
        m_lineStatus.SetTimeSlot16Status(bLossOfMultiframe, bAis, bRemoteAlarm);
    }

protected:
    explicit FalcChip(const FalcChipLayout& layout);

private:
    void PowerOn();
    void Command(std::uint8_t command);
    std::uint8_t ReadSis();
    bool TimeSlotSelected(FalcReg firstRegister, std::uint32_t slot) const;
    bool HdlcTransmitterOn() const;
    bool HdlcReceiverOn() const;
    bool LoopOn(FalcReg reg, std::uint8_t bit) const;
    void BuildFrame(FalcLineFrame* pFrame);

    FalcRegisterFile m_registers;
    FalcInterrupts m_interrupts;
    FalcHdlcTransmitter m_transmitter;
    FalcHdlcReceiver m_receiver;
    FalcLineStatus m_lineStatus;
    FalcSignalling m_signalling;
    FalcLineFrame m_lastTransmitted; // what the local loop takes back
    FalcLineFrame m_lastReceived;    // what the remote loop sends back
    std::uint8_t m_nVersion;
    std::uint8_t m_nChipId;
    bool m_bResetHeld;
    bool m_bResetIgnored;
    std::uint32_t m_nBusyReads;
    bool m_bBusyHeld;
    std::uint32_t m_nCommandsLost;
};

} // namespace ZorCard
