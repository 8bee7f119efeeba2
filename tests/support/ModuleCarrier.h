// ModuleCarrier: the carrier board of the add-on module tests (no card of this build carries a
// module). On top of the recording bus (whose 16-bit registers are the module's window) it is
// what a carrier is to a module and its processors: the reset and interrupt tables that the
// module registers its processors in (their lines then reach the processor models), the memory
// of the C55x processors by instance and byte address, their host-to-DSP interrupt and boot
// release, the C54x processors' host ports at their bases, the module's family, control flag and
// PROGRAM# line, and the FPGA's DONE line.
//
// Log lines, besides the bus's own:
//   "register-reset 18.0=2"  "register-irq 7.1=3"   a registration: kind.instance=bit
//   "reset-on 18.0"  "reset-off 7.1"  "irq-on 18.0"  "irq-off 18.0"   a registered chip's lines
//   "c55x.0 W 10000=7A00"  "c55x.0 R 04010?8000"  "c55x.0 WB 04018*3"  "c55x.0 RB 000C6*2"
//   "c55x.0 dsp-int"  "c55x.0 boot-release"
//   "dsp-family 0"  "control-flag 0"  "program-line 1"  "done? 1"
// Its interrupt loop (ServeInterrupts) serves the registered processors whose interrupt is
// enabled and whose HINT is raised; it acknowledges a C55x's HINT itself.
// With m_bLogMemory false the C55x memory accesses are counted, not logged; with m_bLogPins false
// the pin register's accesses are answered straight by its wiring, counted, not logged (a JTAG
// stream of half a million bits).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/card/dsp/DspC55xChip.h"
#include "platform/card/dsp/DspChip.h"
#include "platform/machine/core/KernelChipClock.h"
#include "tests/support/FakeRegisterBus.h"

class ModuleCarrier : public FakeRegisterBus
{
public:
    // The C55x processor of the instance (not owned).
    void AttachC55x(LONG nInstance, ZorCard::DspC55xChip* pChip);
    // A C54x processor model (not owned) whose host port lies at nBase, its byte registers
    // nStride carrier addresses apart; its reset line is that of (C54x, instance).
    void AttachC54x(LONG nInstance, DWORD nBase, LONG nStride, ZorCard::DspChip* pChip);
    // The register whose bits are the module's JTAG pins (not owned).
    void AttachPinRegister(DWORD nAddress, WiredRegister* pRegister);
    DWORD PinAccesses() const { return m_nPinAccesses; }
    // The FPGA's DONE line.
    void WireDoneLine(std::function<bool()> fnDone) { m_fnDone = std::move(fnDone); }

    // Every attached processor runs one step.
    void StepProcessors();
    // The interrupt loop: fnServe(kind, instance) for each registered processor whose interrupt
    // is enabled and raised. False when none was.
    bool ServeInterrupts(const std::function<void(LONG nHwType, LONG nInstance)>& fnServe);
    bool InterruptEnabled(LONG nHwType, LONG nInstance) const
    {
        return m_enabledInterrupts.count({nHwType, nInstance}) != 0;
    }

    // Registered bits, -1 where the chip has none.
    LONG ResetBit(LONG nHwType, LONG nInstance) const;
    LONG InterruptBit(LONG nHwType, LONG nInstance) const;
    DWORD MemoryAccesses() const { return m_nMemoryAccesses; }

    bool m_bLogMemory = true;
    bool m_bLogPins = true;
    ZorRc m_rcRegister = ZOR_S_OK; // the answer of the registrations
    DWORD m_nDspFamily = 0xFFFFFFFFu;
    DWORD m_nControlFlag = 0xFFFFFFFFu;
    LONG m_nProgramLine = -1;

    // --- VdRegisterBus --------------------------------------------------------------------------
    ZorRc WriteReg16(DWORD nAddress, WORD nValue) override;
    ZorRc ReadReg16(DWORD nAddress, WORD* pnValue) override;
    ZorRc RegisterHwReset(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc RegisterHwInterrupt(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc AssertHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc ChildWriteRegBuf16(LONG nInstance, DWORD nBase, DWORD nAddress, const WORD* pBuffer,
                             DWORD nCount) override;
    ZorRc ChildReadRegBuf16(LONG nInstance, DWORD nBase, DWORD nAddress, WORD* pBuffer,
                            DWORD nCount) override;
    ZorRc ChildWriteReg16(LONG nInstance, DWORD nBase, DWORD nAddress, WORD nValue) override;
    ZorRc ChildReadReg16(LONG nInstance, DWORD nBase, DWORD nAddress, WORD* pnValue) override;
    ZorRc ChildIssueDspInt(LONG nInstance) override;
    ZorRc ChildSetHpicResetBit(LONG nInstance) override;
    ZorRc SetAsmProgramLine(LONG nLevel) override;
    DWORD AsmIsConfigured() override;
    ZorRc SetAsmDspFamily(DWORD nValue) override;
    ZorRc SetAsmControlFlag(DWORD nValue) override;

private:
    using Key = std::pair<LONG, LONG>;
    // A C54x host port whose registers lie nStride addresses apart, seen by its model at 1.
    class StridedPort : public ZorCard::CardChip
    {
    public:
        StridedPort(ZorCard::DspChip* pChip, LONG nStride) : m_pChip(pChip), m_nStride(nStride) {}
        std::uint8_t ReadRegister(std::uint32_t nOffset) override;
        void WriteRegister(std::uint32_t nOffset, std::uint8_t nValue) override;
        void SetReset(bool bAsserted) override { m_pChip->SetReset(bAsserted); }
        bool InterruptActive() const override { return m_pChip->InterruptActive(); }
        ZorCard::DspChip* Chip() const { return m_pChip; }

    private:
        ZorCard::DspChip* m_pChip;
        LONG m_nStride;
    };

    ZorCard::DspC55xChip* C55x(LONG nInstance, const char* pszOperation);
    // A registered chip's line: logged, the model's reset driven; an unregistered chip's goes to
    // the bus's scripted chips.
    bool RegisteredLine(const std::map<Key, LONG>& table, LONG nHwType, LONG nInstance, const char* pszLine);
    void DriveReset(LONG nHwType, LONG nInstance, bool bAsserted);
    void LogMemory(LONG nInstance, const char* pszFormat, DWORD nAddress, DWORD nValue);

    std::map<LONG, ZorCard::DspC55xChip*> m_c55x;
    std::map<LONG, std::unique_ptr<StridedPort>> m_c54x;
    ZorMachine::KernelChipClock
        m_chipTime; // the carried processors' time: the kernel's, which the driver waits on
    std::map<Key, LONG> m_resetBits;
    std::map<Key, LONG> m_interruptBits;
    std::set<Key> m_enabledInterrupts;
    std::function<bool()> m_fnDone;
    DWORD m_nMemoryAccesses = 0;
    DWORD m_nPinAddress = NO_ADDRESS;
    WiredRegister* m_pPins = nullptr;
    DWORD m_nPinAccesses = 0;
};
