// A TI C54x signal processor on the simulated card, seen through its host port.
//
// Chip offsets (the card gives 0x00-0x0F): HPIC 0x00/0x08, HPID with increment
// 0x02/0x0A, HPIA (or XHPIA) 0x04/0x0C, HPID without increment 0x06/0x0E; the
// first offset of each pair carries bits 8-15 and is accessed first, the second
// carries bits 0-7. A word write takes effect on its second byte; a word read is
// fetched on its first byte and the second byte gives the rest of that word.
//
// The processor powers on with its reset input asserted; the host port works in
// reset too, once the reset has lasted its pulse width (kResetPulseUs; the power-on
// reset always has). Releasing reset starts the class's boot code (bootstrap kernel
// or boot loader) after the start-up time (kStartUpUs); until then the host port
// serves only HPIC reads. The interrupt output is HINT.
//
// Time is the card's (ChipClock), or without one the chip's own step clock (one
// microsecond per host access and per Advance step). The boot code's delays are in
// microseconds of that time; the running program advances one step per host access
// and per Advance step. What the real chip would mis-handle goes to the violation
// log and has its consequence here: an access before the pulse width or the start-up
// time is ignored, a reset released too early leaves the core halted, and an HPIC
// write with unequal bytes is ignored.
#pragma once

#include "platform/card/chip/CardChip.h"
#include "platform/card/chip/ChipClock.h"
#include "platform/card/chip/ChipViolationLog.h"
#include "platform/card/dsp/DspBootKernel.h"
#include "platform/card/dsp/DspBootLoader.h"
#include "platform/card/dsp/DspClass.h"
#include "platform/card/dsp/DspCoreContext.h"
#include "platform/card/dsp/DspHostPort.h"
#include "platform/card/dsp/DspHostPortListener.h"
#include "platform/card/dsp/DspHpiRegisters.h"
#include "platform/card/dsp/DspMemory.h"
#include "platform/card/dsp/DspProgram.h"
#include "platform/card/dsp/DspProgramBus.h"

#include <cstdint>

namespace ZorCard
{

class DspChip : public CardChip, private DspCoreContext, private DspHostPortListener, private DspProgramBus
{
public:
    // Microseconds the boot code takes to answer (start of the kernel, a block, the run).
    static constexpr std::uint32_t kDefaultResponseDelay = 200;
    // Reset input low at least this long; the core's start-up after the release.
    static constexpr std::uint64_t kResetPulseUs = 5;
    static constexpr std::uint64_t kStartUpUs = 8;
    // Kinds of violation in the log.
    static constexpr const char* kAccessInResetPulse = "host-port access before the reset pulse width";
    static constexpr const char* kShortResetPulse = "reset released before its pulse width";
    static constexpr const char* kAccessBeforeReady = "host-port access before the processor is ready";
    static constexpr const char* kUnequalHpicBytes = "HPIC written with unequal bytes";

    // A processor of the class, at its power-on state. False when out of memory.
    static bool Create(DspClassId eClass, DspChip** ppChip);
    ~DspChip() override = default;

    std::uint8_t ReadRegister(std::uint32_t nOffset) override;
    void WriteRegister(std::uint32_t nOffset, std::uint8_t nValue) override;
    void SetReset(bool bAsserted) override;
    bool InterruptActive() const override;

    // Lets the core run for this many steps without host traffic.
    void Advance(std::uint32_t nSteps);

    // The card's time (not owned); null: the chip's own step clock.
    void SetClock(const ChipClock* pClock) { m_pClock = pClock; }
    ChipStepClock& StepClock() { return m_stepClock; }
    ChipViolationLog& Violations() { return m_violations; }

    // The program that runs once the boot code enters one (not owned; may be null).
    void AttachProgram(DspProgram* pProgram) { m_pProgram = pProgram; }

    // Knobs.
    void SetResponseDelay(std::uint32_t nMicroseconds) { m_nResponseDelay = nMicroseconds; }
    void SetCoreDead(bool bDead) { m_bCoreDead = bDead; }
    void SetKernelSilent(bool bSilent) { m_bKernelSilent = bSilent; }
    void SetHostInterruptStuck(bool bStuck) { m_hostPort.SetHostInterruptStuck(bStuck); }
    void SetStuckDataBits(std::uint16_t nMask) { m_hostPort.SetStuckDataBits(nMask); }

    // Inspection.
    const DspClass& Class() const { return m_class; }
    DspCoreState State() const;
    DspMemory& Memory() override { return m_memory; }
    const DspHostPort& HostPort() const { return m_hostPort; }
    const DspBootKernel* Kernel() const; // null on the boot-loader classes
    std::uint32_t RunAddress() const { return m_nRunAddress; }
    std::uint32_t ProgramEntries() const { return m_nProgramEntries; }
    // Second bytes without their first byte (or a first byte never completed).
    std::uint32_t ByteOrderErrors() const { return m_nByteOrderErrors; }
    // Accesses to odd offsets or past the processor's 16 offsets.
    std::uint32_t StrayAccesses() const { return m_nStrayAccesses; }

private:
    explicit DspChip(const DspClass& dspClass);

    void WriteWordRegister(std::uint32_t nRegister, std::uint16_t nValue);
    std::uint16_t ReadWordRegister(std::uint32_t nRegister);
    bool Decode(std::uint32_t nOffset, std::uint32_t* pRegister, bool* pSecondByte);
    // A host access: the time moves on, the boot code catches up; false when the chip
    // ignores the access.
    bool TakeHostAccess(bool bHpicRead, std::uint32_t nOffset);
    void CatchUp();
    void Step();

    // DspCoreContext
    void RaiseHostInterrupt() override { m_hostPort.RaiseHostInterrupt(); }
    void EnterProgram(std::uint32_t nEntry) override;
    std::uint32_t ResponseDelay() const override { return m_nResponseDelay; }
    bool CoreDead() const override { return m_bCoreDead; }
    bool KernelSilent() const override { return m_bKernelSilent; }
    std::uint64_t NowMicroseconds() const override;
    void ReportViolation(const char* pszKind, const char* pszDetail) override;

    // DspHostPortListener
    void OnControlWritten(std::uint16_t nValue) override;
    void OnDataWritten(std::uint32_t nAddress) override;

    // DspProgramBus
    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_memory.Read(nAddress); }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_memory.Write(nAddress, nValue);
    }

    const DspClass& m_class;
    DspMemory m_memory;
    DspHostPort m_hostPort;
    DspBootKernel m_kernel;
    DspBootLoader m_loader;
    DspBootStage* m_pStage;
    DspProgram* m_pProgram = nullptr;

    bool m_bReset = true;
    bool m_bPowerOnReset = true;
    std::uint64_t m_nResetAssertedUs = 0;
    std::uint64_t m_nReadyAtUs = 0;
    const ChipClock* m_pClock = nullptr;
    ChipStepClock m_stepClock;
    ChipViolationLog m_violations;
    bool m_bRunning = false;
    std::uint32_t m_nRunAddress = 0;
    std::uint32_t m_nProgramEntries = 0;

    std::uint32_t m_nResponseDelay = kDefaultResponseDelay;
    bool m_bCoreDead = false;
    bool m_bKernelSilent = false;

    std::uint8_t m_aWriteLatch[DspHpi::kRegisterCount] = {};
    bool m_abWriteLatched[DspHpi::kRegisterCount] = {};
    std::uint8_t m_aReadLatch[DspHpi::kRegisterCount] = {};
    bool m_abReadLatched[DspHpi::kRegisterCount] = {};
    std::uint32_t m_nByteOrderErrors = 0;
    std::uint32_t m_nStrayAccesses = 0;
};

} // namespace ZorCard
