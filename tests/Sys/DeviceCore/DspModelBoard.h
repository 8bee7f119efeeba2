// A board that carries one simulated signal processor (ZorCard::DspChip) behind its byte-pair
// register access: a register address reaches the model at offset address - base. It drives
// the model's reset from the reset requests, answers the interrupt wait from the model's HINT
// and logs, in order and at word level, what the driver did on the host port:
//   "HPIC=0808"  "HPIA=0FFF"  "HPID+=5AA5" (write, with increment)  "HPID=0001" (without)
//   "HPIC?0808"  "HPID+?5AA5" (reads with the value read; repeated equal HPIC reads are one line)
//   "reset-on"  "reset-off"  "boot-mode 1"  "irq-on"  "irq-off"
// It also counts host-port accesses made without the driver-wide mutex.
#pragma once

#include <string>
#include <vector>

#include "Sys/Nic/VdNic.h"
#include "platform/card/dsp/DspChip.h"

class DspModelBoard : public VdNic
{
public:
    static const VdClassInfo s_ClassInfo;
    static constexpr DWORD PROCESSOR_BASE = 0x1000;

    DspModelBoard();
    ~DspModelBoard() override;

    const VdClassInfo* GetClassInfo() const override;

    // Puts a processor of the class on the board (a fresh one replaces the old). False when the
    // model cannot be made.
    bool AttachChip(ZorCard::DspClassId eClass);
    ZorCard::DspChip* Chip() { return m_pChip; }

    ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) override;
    ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) override;
    ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) override;
    ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) override;
    ZorRc AssertHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs) override;
    ZorRc SetDspBootMode(LONG nOn) override;
    using VdHwDevice::WaitHwInterrupt;

    const std::vector<std::string>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    // Host-port accesses made while the calling thread did not hold the driver-wide mutex.
    int UnlockedAccesses() const { return m_nUnlockedAccesses; }

    ZorRc m_rcBootMode = ZOR_S_OK;   // answer of SetDspBootMode

private:
    void Record(const std::string& line);
    void CheckLocked();
    static std::string RegisterName(DWORD nOffset);

    ZorCard::DspChip* m_pChip = nullptr;
    std::vector<std::string> m_log;
    int m_nUnlockedAccesses = 0;
};

// Helpers for golden sequences.
std::string HpiWrite(const char* pszRegister, WORD nValue);
std::string HpiRead(const char* pszRegister, WORD nValue);
