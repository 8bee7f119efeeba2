// VdAic: the analog interface controller, board logic reached through eight 16-bit registers,
// behind which eight analog line-interface chips serve one telephone line each. The host writes
// a select word (chip mask and kind of command), then a command word whose high byte is the chip
// command and whose low byte its data; the controller passes the command on to the selected
// chips and holds a read's answer in the low byte of the command register. The class owns the
// command protocol, the chips' reset and power states, the six built-in configuration sets
// (register values and filter coefficients), hook control and pulse dialling; it creates one
// VdAlis device per chip, the lines' face towards the application.
//
// Each chip command (select, command word, and a read's answer; all registers of a coefficient
// write) runs under the driver-wide mutex, which the board's deferred routine holds while it
// serves interrupts, so that a command of a request and one of the interrupt service never
// interleave. The mutex is taken per command, never across the waits of a dial or a flash.
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdAlis;

class VdAic : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    static constexpr DWORD ATTR_SET_ID = 9; // the configuration set in use
    static constexpr LONG CHIPS = 8;
    static constexpr BYTE ALL_CHIPS = 0xFF;
    static constexpr DWORD SETS = 6;
    static constexpr DWORD CONTROL_REGISTERS = 6;  // CR0-CR5
    static constexpr DWORD EXTENDED_REGISTERS = 8; // XR0-XR7
    static constexpr DWORD COEFFICIENTS = 16;
    static constexpr DWORD COEFFICIENT_CB = 8; // the long coefficients
    static constexpr DWORD SHORT_COEFFICIENT_CB = 4;
    static constexpr DWORD DTMF_DIGITS = 12; // "0"-"9", "*", "#"
    static constexpr DWORD DTMF_CB = 4;

    // Controller registers (offsets from the register window's start).
    static constexpr DWORD REG_SELECT = 0;
    static constexpr DWORD REG_COMMAND = 2;
    static constexpr DWORD REG_COEF_1_2 = 4;
    static constexpr DWORD REG_COEF_3_4 = 6;
    static constexpr DWORD REG_COEF_5_6 = 8;
    static constexpr DWORD REG_COEF_7 = 10;
    static constexpr DWORD REG_IRQ_ENABLE = 12;
    static constexpr DWORD REG_IRQ_STATUS = 14;
    // The controller's read-back of a coefficient read mirrors registers 2-10 at this offset.
    static constexpr DWORD COEF_READ_BACK = 0x200;

    // Power states 0-3, as bits 15-14 of a command word.
    static constexpr DWORD POWER_STATE_0 = 0x0000;
    static constexpr DWORD POWER_STATE_1 = 0x4000;
    static constexpr DWORD POWER_STATE_2 = 0x8000;
    static constexpr DWORD POWER_STATE_3 = 0xC000;

    VdAic();
    ~VdAic() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc DbgDump(LONG nCmd) override;
    ZorRc OnServeIrqs() override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;

    // --- Chip operations: mask a chip mask, chip a chip number 0-7 -------------------------------
    ZorRc WriteCrMask(BYTE nMask, DWORD nRegister, BYTE nValue);
    ZorRc WriteCr(LONG nChip, DWORD nRegister, BYTE nValue);
    ZorRc ReadCr(LONG nChip, DWORD nRegister, BYTE* pnValue);
    ZorRc WriteXrMask(BYTE nMask, DWORD nRegister, BYTE nValue);
    ZorRc WriteXr(LONG nChip, DWORD nRegister, BYTE nValue);
    ZorRc ReadXr(LONG nChip, DWORD nRegister, BYTE* pnValue);
    ZorRc WriteCoefMask(BYTE nMask, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes);
    ZorRc WriteCoef(LONG nChip, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes);
    // Stores exactly nLength bytes of the coefficient as the chip holds it.
    ZorRc ReadCoef(LONG nChip, DWORD nCoefficient, DWORD nLength, BYTE* pBytes);
    // The state's low 16 bits go into the command word; the whole value into the line's member.
    ZorRc SetPowerState(LONG nChip, DWORD nState);
    // From XR6 bits 1-0; refreshes the line's member.
    ZorRc GetPowerState(LONG nChip, DWORD* pnState);
    ZorRc ResetAlis(BYTE nMask);
    ZorRc GoOffHook(BYTE nMask);
    ZorRc GoOnHook(BYTE nMask);
    // Digits "0"-"9", "A"-"D", "a"-"d", "*", "#"; another character fails the whole dial before
    // anything is sent. Holds the calling thread for the whole dial.
    ZorRc PulseDial(LONG nChip, const BYTE* pDigits, DWORD nCount, DWORD nMakeMs, DWORD nBreakMs,
                    DWORD nPauseMs);
    // Digit indices 0-11 (the DTMF tables' digits).
    ZorRc SendDtmfDigits(LONG nChip, const BYTE* pIndices, DWORD nCount, DWORD nOnMs, DWORD nOffMs);
    ZorRc PlayToneBursts(LONG nChip, DWORD nUnused, DWORD nCount, DWORD nOnMs, DWORD nOffMs);
    ZorRc StartTone(LONG nChip, DWORD nGenerator);
    ZorRc StopTone(LONG nChip);

    // --- Configuration sets ----------------------------------------------------------------------
    ZorRc InitDefaultCoefValues(DWORD nSet);
    ZorRc InitDefaultRegValues(DWORD nSet);
    ZorRc WriteCoefValues(BYTE nMask);
    ZorRc WriteRegValues(BYTE nMask);

    // "0"-"9" 0-9, "A"-"D" and "a"-"d" 10-13, "*" 14, "#" 15, any other character -1.
    static LONG DigitToTwoOctetCoeffIndex(char cDigit);

    VdAlis* GetLine(LONG nChip) const;
    DWORD GetSetId() const { return m_nSetId; }
    const BYTE* GetDtmfRow(DWORD nIndex) const { return m_abDtmfRow[nIndex]; }
    const BYTE* GetDtmfColumn(DWORD nIndex) const { return m_abDtmfColumn[nIndex]; }

private:
    // The register image: CR0-CR5, then XR0-XR7.
    static constexpr DWORD REGISTER_IMAGE_CB = CONTROL_REGISTERS + EXTENDED_REGISTERS;

    static bool IsChip(LONG nChip) { return nChip >= 0 && nChip < CHIPS; }
    static BYTE ChipMask(LONG nChip) { return static_cast<BYTE>(1u << nChip); }
    // The select bits of a coefficient of that length.
    static WORD CoefficientSelect(DWORD nLength);
    // The power-state member of the chip's line device, 0 without one.
    DWORD LinePowerState(LONG nChip) const;
    // One command under the driver-wide mutex: select, command word, then the wait of a write.
    void SendCommand(WORD nSelect, WORD nCommand, DWORD nWaitUs, bool bBusyWait);
    // A read command under the driver-wide mutex: its answer is the command register's low byte.
    BYTE SendReadCommand(WORD nSelect, WORD nCommand);
    void SendCoefficient(WORD nSelectMask, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes);
    ZorRc CreateLines();

    DWORD m_nSetId;
    BYTE m_abRegisters[REGISTER_IMAGE_CB];
    BYTE m_abCoefficients[COEFFICIENTS][COEFFICIENT_CB];
    BYTE m_abDtmfRow[COEFFICIENTS][DTMF_CB];
    BYTE m_abDtmfColumn[COEFFICIENTS][DTMF_CB];
    VdAlis* m_apLines[CHIPS];
};
