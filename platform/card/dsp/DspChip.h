// A TI C54x signal processor on the simulated card, seen through its host port.
//
// Chip offsets (the card gives 0x00-0x0F): HPIC 0x00/0x08, HPID with increment
// 0x02/0x0A, HPIA (or XHPIA) 0x04/0x0C, HPID without increment 0x06/0x0E; the
// first offset of each pair carries bits 8-15 and is accessed first, the second
// carries bits 0-7. A word write takes effect on its second byte; a word read is
// fetched on its first byte and the second byte gives the rest of that word.
//
// The processor powers on with its reset input asserted; the host port works in
// reset too. Releasing reset starts the class's boot code (bootstrap kernel or boot
// loader). The interrupt output is HINT. The model has no clock of its own: it
// advances one step per host access and by Advance; every delay of the boot code
// is counted in those steps.
#pragma once

#include "platform/card/chip/CardChip.h"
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
    static constexpr std::uint32_t kDefaultResponseDelay = 4;

    // A processor of the class, at its power-on state. False when out of memory.
    static bool Create(DspClassId eClass, DspChip** ppChip);
    ~DspChip() override = default;

    std::uint8_t ReadRegister(std::uint32_t nOffset) override;
    void WriteRegister(std::uint32_t nOffset, std::uint8_t nValue) override;
    void SetReset(bool bAsserted) override;
    bool InterruptActive() const override;

    // Lets the core run for this many steps without host traffic.
    void Advance(std::uint32_t nSteps);

    // The program that runs once the boot code enters one (not owned; may be null).
    void AttachProgram(DspProgram* pProgram) { m_pProgram = pProgram; }

    // Knobs.
    void SetResponseDelay(std::uint32_t nSteps) { m_nResponseDelay = nSteps; }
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
    void Step();

    // DspCoreContext
    void RaiseHostInterrupt() override { m_hostPort.RaiseHostInterrupt(); }
    void EnterProgram(std::uint32_t nEntry) override;
    std::uint32_t ResponseDelay() const override { return m_nResponseDelay; }
    bool CoreDead() const override { return m_bCoreDead; }
    bool KernelSilent() const override { return m_bKernelSilent; }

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
