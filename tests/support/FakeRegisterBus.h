// FakeRegisterBus: the register bus a test gives a chip (VdHwDevice::SetRegisterBus), in place of
// the board. It records every access in order by the names the test gave its registers, and
// answers it from the chip models the test put on it or from scripted register values. An access
// that nothing answers, and a board service that the test did not script, fail the test.
//
// The log, one line per access:
//   "R VSTR=13"  "W CMDR=51"           byte read, byte write
//   "M LIM0 30:20"                     locked read-modify-write: clear mask, then set bits
//   "P FECL=12,34"                     a register pair read in one access: low byte, high byte
//   "WB XFIFO*3"  "RB XFIFO*3"         buffer transfers through one register
//   "HPIA=0FFF"  "HPID+?5AA5"          a 16-bit word through a byte pair, by the name of the
//                                      first register: a write, a read with the value read
//   "W16 0x7=5678"  "R32 0x7=12345678" the wider registers of a board device (TestBoard)
//   "reset-on 9.1"  "irq-off"  "irq-wait 9.1 250"   a chip's reset line and interrupt, with the
//                                      name the test gave the chip when it gave one
//   "boot-mode 1"  "termination 2"     the boot-mode line, a line's termination
//   "codec-law 1"  "tbc-pin-map"       the codec's law, the JTAG pin map asked for
//   "status 80,1,0,0,0,1 counters 0,5,0,0,0,0,1,0"   a framer's status report: its six alarm
//                                      words in hex, then its eight error counters
// A register without a name shows its address ("0x2A").
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Sys/Core/VdRegisterBus.h"
#include "platform/card/chip/CardChip.h"

class FakeRegisterBus : public VdRegisterBus
{
public:
    // What an unscripted service answers, besides failing the test.
    static constexpr ZorRc RC_UNSCRIPTED = ZorMakeRc(0, 0, ZOR_E_UNEXPECTED);
    static constexpr DWORD NO_ADDRESS = 0xFFFFFFFFu;

    // --- What answers the accesses --------------------------------------------------------------
    // The chip model (not owned) that answers addresses nBase .. nBase + nCount - 1 at offset
    // address - nBase; a model at the same base replaces the earlier one.
    void AttachModel(DWORD nBase, DWORD nCount, ZorCard::CardChip* pModel);
    // A register that holds a value: reads answer it (cut to the access width), writes replace it.
    void ScriptRegister(DWORD nAddress, DWORD nValue);
    DWORD RegisterValue(DWORD nAddress) const;

    // --- Names ----------------------------------------------------------------------------------
    // apszNames[i] names address nBase + i; a null entry leaves that address without a name.
    void NameRegisters(DWORD nBase, const char* const* apszNames, DWORD nCount);
    std::string NameOf(DWORD nAddress) const;
    // The address of a name, NO_ADDRESS for a name the test did not give.
    DWORD AddressOf(const std::string& name) const;
    // A register that is polled: a read that logs the same line as the one before is not logged again.
    void LogRepeatedReadsOnce(DWORD nAddress);

    // A 16-bit board register whose bits are wired to a chip model's pins (not owned): its reads
    // and writes go to the wiring instead of a scripted value.
    class WiredRegister
    {
    public:
        virtual WORD Read() = 0;
        virtual void Write(WORD nValue) = 0;

    protected:
        ~WiredRegister() = default;
    };
    void AttachWiredRegister(DWORD nAddress, WiredRegister* pRegister);

    // --- Board services -------------------------------------------------------------------------
    // The chip (hardware type, instance) may use the reset line and the interrupt; its lines
    // carry the name ("" for none), and its reset line drives the reset input of the model (may
    // be null). The answers are m_rcReset and m_rcInterrupt.
    void ScriptChip(LONG nHwType, LONG nInstance, const std::string& name,
                    ZorCard::CardChip* pModel = nullptr);
    void ScriptBootMode(ZorRc rc);
    void ScriptState(LONG nState);
    // The board's answer to the codec's law; unscripted, the law fails the test.
    void ScriptCodecLaw(std::function<ZorRc(LONG nLaw)> fnAnswer);
    // The board's JTAG pin map and answer (a null map with a failure: a board without JTAG pins).
    void ScriptTbcPinMap(const void* pPinMap, ZorRc rc);
    // The board's answer to a line's termination.
    void ScriptLineTermination(std::function<ZorRc(LONG nLine, LONG nMode)> fnAnswer);

    ZorRc m_rcReset = ZOR_S_OK;
    ZorRc m_rcInterrupt = ZOR_S_OK;
    // The answer of ModifyReg8; a failing one changes nothing and is not logged.
    ZorRc m_rcModify = ZOR_S_OK;
    // TranslateRegAddress: offset * register-map word * stride.
    LONG m_nRegisterStride = 1;

    // --- What the chip did ----------------------------------------------------------------------
    std::vector<std::string> Log() const;
    // The high-resolution counter, in microseconds, when each log line was written.
    std::vector<long long> LogTimesUs() const;
    void ClearLog();
    // Register accesses made while the driver-wide mutex was not locked.
    int UnlockedAccesses() const;
    // The reads of an address so far, those a polled register's log folds into one line too.
    DWORD ReadsOf(DWORD nAddress) const;

    // --- VdRegisterBus --------------------------------------------------------------------------
    ZorRc WriteReg8(DWORD nAddress, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nAddress, BYTE* pnValue) override;
    ZorRc ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue) override;
    void WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount) override;
    ZorRc Read2Reg8(DWORD nAddress, DWORD nAddress2, BYTE* pnLow, BYTE* pnHigh) override;
    ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) override;
    ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) override;
    ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) override;
    ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) override;
    ZorRc AssertHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs) override;
    DWORD TranslateRegAddress(DWORD nOffset, LONG nRegisterMap) override;
    ZorRc SetDspBootMode(LONG nOn) override;
    ZorRc SetLineTermination(LONG nLine, LONG nMode) override;
    ZorRc SetCodecLaw(LONG nLaw) override;
    ZorRc GetTbcPinMap(const void** ppPinMap) override;
    LONG GetState() const override;
    ZorRc WriteReg16(DWORD nAddress, WORD nValue) override;
    ZorRc ReadReg16(DWORD nAddress, WORD* pnValue) override;
    void OnFramerStatus(const FalcAlarmStatus* pAlarmStatus,
                        const FalcErrorCounters* pErrorCounters) override;
    // A plain bus carries no add-on module: each carrier operation fails the test (the module
    // tests' carrier provides them).
    ZorRc RegisterHwReset(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc RegisterHwInterrupt(LONG nHwType, LONG nInstance, LONG nBit) override;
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

    // --- The wider registers of a board device ---------------------------------------------------
    ZorRc WriteReg32(DWORD nAddress, DWORD nValue);
    ZorRc ReadReg32(DWORD nAddress, DWORD* pnValue);

protected:
    // For a bus that carries more: a line of its own in the log, and the count of an access made
    // without the driver-wide mutex.
    void RecordLine(const std::string& line) { Record(NO_ADDRESS, line, false); }
    void CountAccessLock() { CountLockedState(); }

private:
    struct Model
    {
        DWORD m_nCount;
        ZorCard::CardChip* m_pModel;
    };
    struct Chip
    {
        std::string m_name;
        ZorCard::CardChip* m_pModel;
    };
    struct Answer
    {
        bool m_bScripted = false;
        ZorRc m_rc = ZOR_S_OK;
    };
    static constexpr int RESET_INPUT_UNCHANGED = 0;
    static constexpr int RESET_INPUT_ASSERTED = 1;
    static constexpr int RESET_INPUT_RELEASED = 2;

    // The byte at an address from its model or scripted register; a failure when neither has it.
    BYTE ReadByte(DWORD nAddress);
    void WriteByte(DWORD nAddress, BYTE nValue);
    // The model that holds the address and the address's offset in it, null when none does.
    ZorCard::CardChip* FindModel(DWORD nAddress, DWORD* pnOffset) const;
    // A scripted register of the address; fails the test (one of the access's words) when there is none.
    bool FindScripted(DWORD nAddress, const char* pszAccess) const;
    // A register access of a board device: its width in the log, digits, value bits and the
    // words of its failures.
    struct Width
    {
        const char* m_pszBits;
        int m_nDigits;
        DWORD m_nMask;
        const char* m_pszRead;
        const char* m_pszWrite;
    };
    static const Width WIDTH_16;
    static const Width WIDTH_32;
    DWORD ReadWide(DWORD nAddress, const Width& width);
    void WriteWide(DWORD nAddress, DWORD nValue, const Width& width);
    // The service line of a scripted chip, null (the test failed) for any other chip.
    const Chip* FindChip(LONG nHwType, LONG nInstance, const char* pszService);
    // Logs a scripted chip's service, drives its model's reset input as asked, and answers rc.
    ZorRc ChipService(LONG nHwType, LONG nInstance, const char* pszService, const std::string& suffix,
                      ZorRc rc, int nResetInput = RESET_INPUT_UNCHANGED);
    void Record(DWORD nAddress, const std::string& line, bool bRead);
    void CountLockedState();
    std::string Name(DWORD nAddress) const;

    mutable std::mutex m_lock;
    std::map<DWORD, Model> m_models;
    std::map<DWORD, DWORD> m_registers;
    std::map<DWORD, std::string> m_names;
    std::vector<DWORD> m_anPolled;
    std::map<std::pair<LONG, LONG>, Chip> m_chips;
    Answer m_bootMode;
    bool m_bStateScripted = false;
    LONG m_nState = 0;
    std::function<ZorRc(LONG nLine, LONG nMode)> m_fnLineTermination;
    std::function<ZorRc(LONG nLaw)> m_fnCodecLaw;
    bool m_bPinMapScripted = false;
    const void* m_pPinMap = nullptr;
    ZorRc m_rcPinMap = ZOR_S_OK;
    std::map<DWORD, WiredRegister*> m_wired;
    std::vector<std::string> m_log;
    std::vector<long long> m_anLogTimesUs;
    int m_nUnlockedAccesses = 0;
    std::map<DWORD, DWORD> m_readCounts;
};
