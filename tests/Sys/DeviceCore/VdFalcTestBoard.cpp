/*
 * Stands in for a card: register accesses addressed to the board land on a chip model, and a text
 * line per access goes into one log in call order. Each access turns its address into a chip
 * offset, touches the model if the offset lies inside it, and then appends its line. AttachChip
 * has to come before the reset calls, which use the chip directly, and SetFramer before a line
 * termination can be accepted.
 */
#include "tests/Sys/DeviceCore/VdFalcTestBoard.h"

#include <stdio.h>

#include <ZorT1E1Config.h>
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcXpmTable.h"

namespace
{
// FALC-LH register names by offset; a slash in the datasheet's sense is a dot here (E1.T1).
const char* const LH_NAMES[0x80] = {
    "XFIFO", "XFIFO1", "CMDR", "MODE", "RAH1", "RAH2", "RAL1", "RAL2",                   // 0x00
    "IPC", "CCR1", "CCR2", "R0B", "RTR1", "RTR2", "RTR3", "RTR4",                        // 0x08
    "TTR1", "TTR2", "TTR3", "TTR4", "IMR0", "IMR1", "IMR2", "IMR3",                      // 0x10
    "IMR4", "IMR5", "FMR0", "FMR1", "FMR2", "LOOP", "XSW.FMR4", "XSP.FMR5",              // 0x18
    "XC0", "XC1", "RC0", "RC1", "XPM0", "XPM1", "XPM2", "TSWM",                          // 0x20
    "R28", "IDLE", "XSA4.XDL1", "XSA5.XDL2", "XSA6.XDL3", "XSA7.CCB1", "XSA8.CCB2", "FMR3.CCB3",  // 0x28
    "ICB1", "ICB2", "ICB3", "ICB4", "LIM0", "LIM1", "PCD", "PCR",                        // 0x30
    "LIM2", "LCR1", "LCR2", "LCR3", "SIC1", "R3D", "R3E", "R3F",                         // 0x38
    "R40", "R41", "R42", "R43", "R44", "R45", "R46", "R47",                              // 0x40
    "R48", "R49", "R4A", "R4B", "FRS0", "FRS1", "RSW.FRS2", "RSP.FRS3",                  // 0x48
    "FECL", "FECH", "CVCL", "CVCH", "CEC1L", "CEC1H", "EBCL", "EBCH",                    // 0x50
    "CEC2L", "CEC2H", "CEC3L", "CEC3H", "RSA4", "RSA5", "RSA6", "RSA7",                  // 0x58
    "RSA8.DEC", "R61", "R62", "R63", "SIS", "RSIS", "RBCL", "RBCH",                      // 0x60
    "ISR0", "ISR1", "ISR2", "ISR3", "ISR4", "ISR5", "GIS", "VSTR",                       // 0x68
    "XS1", "XS2", "XS3", "XS4", "XS5", "XS6", "XS7", "XS8",                              // 0x70
    "XS9", "XS10", "XS11", "XS12", "XS13", "XS14", "XS15", "XS16",                       // 0x78
};

constexpr BYTE OUTSIDE_CHIP = 0xEE;

// Keeps the low byte only, as two upper-case digits: 0x5 gives "05" and 0x12A gives "2A".
std::string Hex2(DWORD nValue)
{
    char szText[8];
    snprintf(szText, sizeof(szText), "%02X", (unsigned)(nValue & 0xFF));
    return szText;
}
}  // namespace

const VdClassInfo VdFalcTestBoard::s_ClassInfo = {"VdFalcTestBoard", &VdFalcTestBoard::Create,
                                                   &VdNic::s_ClassInfo, 0};

VdDevice* VdFalcTestBoard::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcTestBoard>(pParent);
}

VdFalcTestBoard::VdFalcTestBoard() = default;

const VdClassInfo* VdFalcTestBoard::GetClassInfo() const
{
    return &s_ClassInfo;
}

// Offsets from 0x80 up have no table entry and get a made-up name, so 0x85 becomes "R85".
std::string VdFalcTestBoard::RegisterName(DWORD nOffset)
{
    return nOffset < 0x80 ? LH_NAMES[nOffset] : "R" + Hex2(nOffset);
}

// Compares whole names, so "XSP.FMR5" gives 0x1F while "FMR5" finds nothing. Made-up names such as
// "R85" are not found either, since only the table is searched.
DWORD VdFalcTestBoard::OffsetOfName(const std::string& name)
{
    for (DWORD nOffset = 0; nOffset < 0x80; ++nOffset)
    {
        if (name == LH_NAMES[nOffset])
        {
            return nOffset;
        }
    }
    return 0xFFFF;
}

void VdFalcTestBoard::AttachChip(std::unique_ptr<ZorCard::FalcChip> pChip, DWORD nBase, LONG nInstance, LONG nResetBit)
{
    // Taking ownership destroys a chip attached earlier, so pointers obtained from Chip() before
    // this call must not be used afterwards.
    m_pChip = std::move(pChip);
    m_nBase = nBase;
    (void)RegisterHwReset(VD_HW_TYPE_FRAMER, nInstance, nResetBit);
    (void)RegisterHwInterrupt(VD_HW_TYPE_FRAMER, nInstance, nResetBit);
}

// With the base at 0x2000, address 0x2034 gives offset 0x34, which is LIM0. On false the output is
// left as it was.
bool VdFalcTestBoard::ToOffset(DWORD nAddress, DWORD* pnOffset) const
{
    // The lower bound is tested before the subtraction because the addresses are unsigned and a
    // smaller one would wrap around.
    if (m_pChip == nullptr || nAddress < m_nBase || nAddress - m_nBase >= m_pChip->RegisterCount())
    {
        return false;
    }
    *pnOffset = nAddress - m_nBase;
    return true;
}

std::string VdFalcTestBoard::Name(DWORD nAddress) const
{
    DWORD nOffset = 0;
    if (!ToOffset(nAddress, &nOffset))
    {
        char szText[16];
        snprintf(szText, sizeof(szText), "?0x%X", (unsigned)nAddress);
        return szText;
    }
    return RegisterName(nOffset);
}

ZorRc VdFalcTestBoard::WriteReg8(DWORD nRegister, BYTE nValue)
{
    DWORD nOffset = 0;
    if (ToOffset(nRegister, &nOffset))
    {
        m_pChip->WriteRegister(nOffset, nValue);
    }
    // Logged whether or not the chip was reached; the caller gets success in both cases.
    m_log.push_back("W " + Name(nRegister) + "=" + Hex2(nValue));
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    DWORD nOffset = 0;
    *pnValue = ToOffset(nRegister, &nOffset) ? m_pChip->ReadRegister(nOffset) : OUTSIDE_CHIP;
    m_log.push_back("R " + Name(nRegister) + "=" + Hex2(*pnValue));
    return ZOR_S_OK;
}

void VdFalcTestBoard::WriteBufToOneReg8(DWORD nRegister, const BYTE* pBuffer, DWORD nCount)
{
    DWORD nOffset = 0;
    const bool bOnChip = ToOffset(nRegister, &nOffset);
    // Outside the chip the loop does not run, yet the transfer is still logged with its full
    // count.
    for (DWORD i = 0; i < nCount && bOnChip; ++i)
    {
        m_pChip->WriteRegister(nOffset, pBuffer[i]);
    }
    m_log.push_back("WB " + Name(nRegister) + "*" + std::to_string(nCount));
}

void VdFalcTestBoard::ReadBufFromOneReg8(DWORD nRegister, BYTE* pBuffer, DWORD nCount)
{
    DWORD nOffset = 0;
    const bool bOnChip = ToOffset(nRegister, &nOffset);
    // Unlike the write, this runs outside the chip too, so the caller's buffer is always filled.
    for (DWORD i = 0; i < nCount; ++i)
    {
        pBuffer[i] = bOnChip ? m_pChip->ReadRegister(nOffset) : OUTSIDE_CHIP;
    }
    m_log.push_back("RB " + Name(nRegister) + "*" + std::to_string(nCount));
}

// The card reads a pair as one 16-bit access at the first address.
ZorRc VdFalcTestBoard::Read2Reg8(DWORD nRegister, DWORD /*nRegister2*/, BYTE* pnLow, BYTE* pnHigh)
{
    DWORD nOffset = 0;
    // Both registers must lie inside the chip. At the last register neither is read and both bytes
    // come back as the outside value.
    const bool bOnChip = ToOffset(nRegister, &nOffset) && nOffset + 1 < m_pChip->RegisterCount();
    *pnLow = bOnChip ? m_pChip->ReadRegister(nOffset) : OUTSIDE_CHIP;
    *pnHigh = bOnChip ? m_pChip->ReadRegister(nOffset + 1) : OUTSIDE_CHIP;
    m_log.push_back("P " + Name(nRegister) + "=" + Hex2(*pnLow) + "," + Hex2(*pnHigh));
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue)
{
    // Leaves before the chip, the log and the output value are touched.
    if (ZOR_FAILED(m_rcModify))
    {
        return m_rcModify;
    }
    DWORD nOffset = 0;
    BYTE nNew = OUTSIDE_CHIP;
    if (ToOffset(nAddress, &nOffset))
    {
        // Clearing precedes setting, so a bit in both masks ends up set. With 0x35 in the
        // register, clear mask 0x30 and set bits 0x20, the result is 0x05 | 0x20 = 0x25. Going
        // straight to the chip keeps this to a single "M" line.
        nNew = static_cast<BYTE>((m_pChip->ReadRegister(nOffset) & ~nClearMask) | nSetBits);
        m_pChip->WriteRegister(nOffset, nNew);
    }
    *pnNewValue = nNew;
    m_log.push_back("M " + Name(nAddress) + " " + Hex2(nClearMask) + ":" + Hex2(nSetBits));
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::SetResetBit(LONG /*nHwType*/, LONG /*nInstance*/, LONG nBit)
{
    // A negative bit is refused before the chip or the log changes.
    if (nBit < 0)
    {
        return ZorMakeRc(90, 1, ZOR_E_FAIL);
    }
    m_pChip->SetReset(true);
    m_log.push_back("reset-on");
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::ClearResetBit(LONG /*nHwType*/, LONG /*nInstance*/, LONG nBit)
{
    if (nBit < 0)
    {
        return ZorMakeRc(90, 2, ZOR_E_FAIL);
    }
    m_pChip->SetReset(false);
    m_log.push_back("reset-off");
    return ZOR_S_OK;
}

// Succeeds without a log line, so interrupt switching does not show up between the register
// accesses a test compares.
ZorRc VdFalcTestBoard::EnableInterruptBit(LONG, LONG, LONG)
{
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::DisableInterruptBit(LONG, LONG, LONG)
{
    return ZOR_S_OK;
}

ZorRc VdFalcTestBoard::SetLineTermination(LONG nLine, LONG nMode)
{
    // The null test has to stand before the instance comparison, which calls the framer.
    if (nMode < ZOR_T1E1_TERM_120_OHM || nMode > ZOR_T1E1_TERM_HIGHZ || m_pFalc == nullptr ||
        nLine != m_pFalc->GetInstance())
    {
        return ZorMakeRc(90, 3, ZOR_E_INVALID_ARG);
    }
    // Logged ahead of the pulse shape, so that register accesses made while applying it follow
    // this line. The mode is stored first because ApplyXpmTable is not handed it.
    m_log.push_back("termination " + std::to_string(nMode));
    m_pFalc->SetLineTerminationMode(nMode);
    (void)m_pFalc->ApplyXpmTable();
    return ZOR_S_OK;
}

std::vector<std::string> VdFalcTestBoard::LogWithout(const char* pszKind) const
{
    // The trailing blank makes the kind match as a whole word: "R" drops "R VSTR=13" but keeps "RB
    // XFIFO*3" and "reset-on".
    const std::string prefix = std::string(pszKind) + " ";
    std::vector<std::string> lines;
    for (const std::string& line : m_log)
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}
