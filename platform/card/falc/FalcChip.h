// The common model of the card's T1/E1 framer chips (FALC-LH, FALC56).
//
// Register map by chip offset (the chip's own table), storage registers that read
// back, read-only and clear-on-read status, the command register with its busy
// bit, interrupt status and masks, the HDLC controller, signalling registers,
// line status and counters, version identification, the reset input, and the
// fault knobs for every error path a driver has, the transmitted alarms and the
// local and remote loops, and the time slots' octets between the system highway
// and the line (FalcSystemHighway). The line side advances only when its line
// (FalcLine) clocks a frame.
//
// Strict like the chip, on the card's time (ChipClock): a command keeps SIS.CEC set
// for its execution time (kCommandBusyUs, kRmcBusyUs); a command written meanwhile
// is lost, and a register written while the reset input is held is ignored; both
// go to the violation log. The interrupt output follows IPC bits 1-0 (reset value
// 0x00): the card's framer interrupt inputs are active low with a pull-up, so it
// sees open drain (00) and push-pull active low (01); push-pull active high (11)
// and the reserved 10 give it no interrupt.
#pragma once

#include "platform/card/chip/CardChip.h"
#include "platform/card/chip/ChipClock.h"
#include "platform/card/chip/ChipViolationLog.h"
#include "platform/card/falc/FalcChipLayout.h"
#include "platform/card/falc/FalcHdlcReceiver.h"
#include "platform/card/falc/FalcHdlcTransmitter.h"
#include "platform/card/falc/FalcInterrupts.h"
#include "platform/card/falc/FalcLineFrame.h"
#include "platform/card/falc/FalcLineStatus.h"
#include "platform/card/falc/FalcRegisterFile.h"
#include "platform/card/falc/FalcSignalling.h"
#include "platform/card/falc/FalcSystemHighway.h"

#include <cstdint>

namespace ZorCard
{

class FalcChip : public CardChip
{
public:
    // Execution times of a command (SIS.CEC set): RMC (0x80, which also ends the software
    // reset) and every other command.
    static constexpr std::uint64_t kRmcBusyUs = 40;
    static constexpr std::uint64_t kCommandBusyUs = 2;
    // Kinds of violation in the log.
    static constexpr const char* kCommandWhileBusy = "command written while SIS busy";
    static constexpr const char* kWriteInReset = "register written while held in reset";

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

    // The system side (FalcSystemHighway): the octet the highway hands the transmitter on a
    // system time slot for the next frame, and the octet the receiver handed the highway
    // there in the last frame.
    void DriveSystemSlot(std::uint32_t nSlot, std::uint8_t nOctet) { m_highway.Drive(nSlot, nOctet); }
    std::uint8_t SystemSlotReceived(std::uint32_t nSlot) const { return m_highway.Received(nSlot); }
    // The line is T1 (FMR1.PMOD): its time slots carry mu-law samples, else A-law.
    bool LineIsT1() const;

    // Identification: VSTR, and the FALC56 chip identification; kept over resets.
    void SetVersion(std::uint8_t version);
    void SetChipIdentification(std::uint8_t id);

    // The card's time (not owned); null: the chip's own step clock.
    void SetClock(const ChipClock* pClock) { m_pClock = pClock; }
    ChipStepClock& StepClock() { return m_stepClock; }
    ChipViolationLog& Violations() { return m_violations; }
    // The interrupt output as the card's input sees it (the pin mode applied).
    bool PinModeSeen() const;

    // Faults: the command register stays busy (SIS) for n reads of SIS, or until
    // released. A command written while busy is lost.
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
    std::uint64_t Now() const;
    void OnHostAccess();
    bool CommandBusy() const;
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
    FalcSystemHighway m_highway;
    FalcLineFrame m_lastTransmitted; // what the local loop takes back
    FalcLineFrame m_lastReceived;    // what the remote loop sends back
    std::uint8_t m_nVersion;
    std::uint8_t m_nChipId;
    bool m_bResetHeld;
    bool m_bResetIgnored;
    std::uint32_t m_nBusyReads;
    bool m_bBusyHeld;
    std::uint32_t m_nCommandsLost;
    std::uint64_t m_nCommandBusyUntilUs;
    const ChipClock* m_pClock;
    ChipStepClock m_stepClock;
    ChipViolationLog m_violations;
};

} // namespace ZorCard
