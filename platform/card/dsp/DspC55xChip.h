// A TI C5510 signal processor of the four-processor add-on module, as its carrier reaches it:
// the host port reads and writes 16-bit words at even byte addresses of the on-chip memory
// (0x00000-0x4FFFF), the host-to-DSP interrupt, the host-port bit that releases a processor
// waiting in its boot mode, and the HINT output.
//
// Memory holds bytes big-endian in its words: the byte at an even address is the high byte of
// the word there. Out of reset the processor waits in its host-port boot mode; the release makes
// its boot code run the start stub at byte 0x10000, which must be the branch to the run address:
//   7A00, 0x0A | bits 23-16 << 8, 7E00 | bits 15-8, bits 7-0 << 8, 9100.
// A stub of another form leaves the processor halted. A running program sees the memory by word
// address (byte address / 2) and runs until the next reset.
//
// Like the C54x model it keeps no clock: one step per host access and per Advance step. What a
// real chip would mis-handle goes to its violation log: odd or out-of-memory addresses, a release
// outside the boot mode, a stub that is no branch.
#pragma once

#include "platform/card/dsp/DspMemory.h"
#include "platform/card/dsp/DspProgram.h"
#include "platform/card/dsp/DspProgramBus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZorCard
{

class DspC55xChip : private DspProgramBus
{
public:
    static constexpr std::uint32_t kMemoryBytes = 0x50000;
    static constexpr std::uint32_t kStubAddress = 0x10000;
    static constexpr std::uint32_t kStubWords = 5;

    enum class State
    {
        Reset,
        BootMode, // waiting for the host's release
        Running,
        Halted, // the stub was no branch
    };

    // A processor at its power-on state (reset asserted). False when out of memory.
    static bool Create(DspC55xChip** ppChip);
    ~DspC55xChip() override = default;

    // --- Host side --------------------------------------------------------------------------------
    std::uint16_t HostRead(std::uint32_t nByteAddress);
    void HostWrite(std::uint32_t nByteAddress, std::uint16_t nValue);
    void SetReset(bool bAsserted);
    // The host-port bit that lets the boot mode run the start stub.
    void ReleaseBoot();
    void DspInterrupt();
    bool InterruptActive() const { return m_bHint; }
    // The carrier acknowledges HINT.
    void ClearHostInterrupt() { m_bHint = false; }

    // Lets the core run for this many steps without host traffic.
    void Advance(std::uint32_t nSteps);
    void AttachProgram(DspProgram* pProgram) { m_pProgram = pProgram; }
    // Data lines that always read as 1 (a fault).
    void SetStuckDataBits(std::uint16_t nMask) { m_nStuckDataBits = nMask; }

    // --- Inspection ------------------------------------------------------------------------------
    State GetState() const { return m_state; }
    std::uint32_t RunAddress() const { return m_nRunAddress; }
    std::uint32_t ProgramEntries() const { return m_nProgramEntries; }
    std::uint16_t Word(std::uint32_t nByteAddress) { return m_memory.Read(nByteAddress / 2); }
    void SetWord(std::uint32_t nByteAddress, std::uint16_t nValue)
    {
        m_memory.Write(nByteAddress / 2, nValue);
    }
    std::uint8_t Byte(std::uint32_t nByteAddress);
    std::uint32_t HostAccesses() const { return m_nHostAccesses; }
    const std::vector<std::string>& Violations() const { return m_violations; }

private:
    DspC55xChip() = default;

    bool CheckAddress(std::uint32_t nByteAddress, const char* pszAccess);
    void RunStub();
    void Step();
    void Violation(const char* pszFormat, unsigned nValue);

    // DspProgramBus: word addresses.
    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_memory.Read(nAddress); }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_memory.Write(nAddress, nValue);
    }
    void RaiseHostInterrupt() override { m_bHint = true; }

    DspMemory m_memory;
    DspProgram* m_pProgram = nullptr;
    State m_state = State::Reset;
    bool m_bHint = false;
    std::uint16_t m_nStuckDataBits = 0;
    std::uint32_t m_nRunAddress = 0;
    std::uint32_t m_nProgramEntries = 0;
    std::uint32_t m_nHostAccesses = 0;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard
