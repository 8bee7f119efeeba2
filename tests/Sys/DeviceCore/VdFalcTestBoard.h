// A board for framer tests: it carries one framer chip model at a base address and reaches it
// through the board's register access, so that a test asserts the framer's register traffic in
// order on the model. Every access is logged with the FALC-LH register name of its offset:
//   "R VSTR=13"          byte read
//   "W XSP.FMR5=00"      byte write
//   "M LIM0 30:20"       read-modify-write: clear mask, then set bits
//   "P FECL=12,34"       16-bit pair read (low byte, high byte)
//   "WB XFIFO*3" "RB XFIFO*3"   buffer transfers through one register
//   "reset-on" "reset-off"      the chip's reset line
// An access outside the chip is logged with its address ("W ?0x3024=55") and reads 0xEE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sys/Nic/VdNic.h"
#include "platform/card/falc/FalcChip.h"

class VdFalc;

class VdFalcTestBoard : public VdNic
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalcTestBoard();

    const VdClassInfo* GetClassInfo() const override;

    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;
    void WriteBufToOneReg8(DWORD nRegister, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD nRegister, BYTE* pBuffer, DWORD nCount) override;
    ZorRc Read2Reg8(DWORD nRegister, DWORD nRegister2, BYTE* pnLow, BYTE* pnHigh) override;
    ZorRc ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue) override;
    ZorRc SetResetBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc ClearResetBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc EnableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc DisableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    // As the card boards do: checks line and mode, stores the mode in the framer and applies
    // the framer's pulse shape.
    ZorRc SetLineTermination(LONG nLine, LONG nMode) override;

    // The chip the framer at nBase reaches; its reset bit is nResetBit.
    void AttachChip(std::unique_ptr<ZorCard::FalcChip> pChip, DWORD nBase, LONG nInstance, LONG nResetBit);
    ZorCard::FalcChip* Chip() { return m_pChip.get(); }
    void SetFramer(VdFalc* pFalc) { m_pFalc = pFalc; }

    // The answer of ModifyReg8; a failing one changes nothing.
    ZorRc m_rcModify = ZOR_S_OK;

    const std::vector<std::string>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    // The log without the lines of one kind ("R" for reads, say).
    std::vector<std::string> LogWithout(const char* pszKind) const;

    // The register name of a FALC-LH offset, and the offset of a name (0xFFFF for none).
    static std::string RegisterName(DWORD nOffset);
    static DWORD OffsetOfName(const std::string& name);

private:
    bool ToOffset(DWORD nAddress, DWORD* pnOffset) const;
    std::string Name(DWORD nAddress) const;

    std::unique_ptr<ZorCard::FalcChip> m_pChip;
    DWORD m_nBase = 0;
    VdFalc* m_pFalc = nullptr;
    std::vector<std::string> m_log;
};
