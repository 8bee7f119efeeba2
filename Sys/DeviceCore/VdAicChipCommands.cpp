// The controller's command protocol: a select word (chip mask and kind of command), then the
// command word (chip command in the high byte, data or coefficient byte 0 in the low byte); a
// read's answer is the command register's low byte after the chip's answer time.
#include <ZorResult.h>
#include "Osa/OsaTime.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdAic.h"
#include "Sys/DeviceCore/VdAicRc.h"
#include "Sys/DeviceCore/VdAlis.h"

namespace
{
// Select word.
constexpr WORD SELECT_REGISTER = 0x0100;
constexpr WORD SELECT_COEF_SHORT = 0x0200;
constexpr WORD SELECT_COEF_LONG = 0x0400;
constexpr WORD SELECT_READ = 0x8000;
// Chip commands (the high byte of the command word).
constexpr WORD COMMAND_WRITE_CR = 0x10;
constexpr WORD COMMAND_WRITE_XR = 0x18;
constexpr WORD COMMAND_READ_CR = 0x30;
constexpr WORD COMMAND_READ_XR = 0x38;
constexpr WORD COMMAND_READ_COEF = 0x20;
// Power state: a control-register write of CR5 carrying the state in bits 15-14.
constexpr WORD COMMAND_POWER_STATE = 0x1500;
// The chips' reset: XR7 read with bits 15-14 at 2 holds the reset, at 0 ends it.
constexpr WORD COMMAND_RESET_ON = 0xBF00;
constexpr WORD COMMAND_RESET_OFF = 0x3F00;
constexpr DWORD XR_POWER_STATE = 6;
constexpr BYTE XR6_POWER_STATE_BITS = 0x3;

constexpr DWORD WRITE_WAIT_US = 16;
constexpr DWORD READ_WAIT_US = 32;
constexpr DWORD COEF_READ_WAIT_US_PER_BYTE = 20000;

constexpr WORD Command(WORD nCommand, DWORD nRegister)
{
    return static_cast<WORD>((nCommand + nRegister) << 8);
}
constexpr WORD Word(BYTE nHigh, BYTE nLow)
{
    return static_cast<WORD>((nHigh << 8) | nLow);
}
constexpr BYTE High(WORD nWord)
{
    return static_cast<BYTE>(nWord >> 8);
}
constexpr BYTE Low(WORD nWord)
{
    return static_cast<BYTE>(nWord & 0xFF);
}
} // namespace

WORD VdAic::CoefficientSelect(DWORD nLength)
{
    return nLength == SHORT_COEFFICIENT_CB ? SELECT_COEF_SHORT : SELECT_COEF_LONG;
}

void VdAic::SendCommand(WORD nSelect, WORD nCommand, DWORD nWaitUs, bool bBusyWait)
{
    VdDriverLockGuard lock;
    (void)VdAic::WriteReg16(REG_SELECT, nSelect);
    (void)VdAic::WriteReg16(REG_COMMAND, nCommand);
    if (bBusyWait)
    {
        OsaBusyWait(nWaitUs);
    }
    else
    {
        OsaStallExecution(nWaitUs);
    }
}

BYTE VdAic::SendReadCommand(WORD nSelect, WORD nCommand)
{
    VdDriverLockGuard lock;
    (void)VdAic::WriteReg16(REG_SELECT, nSelect);
    (void)VdAic::WriteReg16(REG_COMMAND, nCommand);
    OsaBusyWait(READ_WAIT_US);
    WORD nAnswer = 0;
    (void)VdAic::ReadReg16(REG_COMMAND, &nAnswer);
    return Low(nAnswer);
}

// --- Registers ------------------------------------------------------------------------------------

ZorRc VdAic::WriteCrMask(BYTE nMask, DWORD nRegister, BYTE nValue)
{
    if (nRegister >= CONTROL_REGISTERS)
    {
        return VD_RC_AIC_WRITE_CR_MASK_REGISTER;
    }
    SendCommand(nMask + SELECT_REGISTER, Command(COMMAND_WRITE_CR, nRegister) + nValue, WRITE_WAIT_US, false);
    return ZOR_S_OK;
}

// The single-line write carries the line's power state, which the chip takes from every
// control-register write.
ZorRc VdAic::WriteCr(LONG nChip, DWORD nRegister, BYTE nValue)
{
    if (nRegister >= CONTROL_REGISTERS)
    {
        return VD_RC_AIC_WRITE_CR_REGISTER;
    }
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_WRITE_CR_CHIP;
    }
    const WORD nCommand =
        static_cast<WORD>(Command(COMMAND_WRITE_CR, nRegister) + nValue + LinePowerState(nChip));
    SendCommand(ChipMask(nChip) + SELECT_REGISTER, nCommand, WRITE_WAIT_US, false);
    return ZOR_S_OK;
}

ZorRc VdAic::ReadCr(LONG nChip, DWORD nRegister, BYTE* pnValue)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_READ_CR_CHIP;
    }
    if (nRegister >= CONTROL_REGISTERS)
    {
        return VD_RC_AIC_READ_CR_REGISTER;
    }
    *pnValue =
        SendReadCommand(ChipMask(nChip) + SELECT_READ + SELECT_REGISTER, Command(COMMAND_READ_CR, nRegister));
    return ZOR_S_OK;
}

ZorRc VdAic::WriteXrMask(BYTE nMask, DWORD nRegister, BYTE nValue)
{
    if (nRegister >= EXTENDED_REGISTERS)
    {
        return VD_RC_AIC_WRITE_XR_MASK_REGISTER;
    }
    SendCommand(nMask + SELECT_REGISTER, Command(COMMAND_WRITE_XR, nRegister) + nValue, WRITE_WAIT_US, false);
    return ZOR_S_OK;
}

ZorRc VdAic::WriteXr(LONG nChip, DWORD nRegister, BYTE nValue)
{
    if (nRegister >= EXTENDED_REGISTERS)
    {
        return VD_RC_AIC_WRITE_XR_REGISTER;
    }
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_WRITE_XR_CHIP;
    }
    SendCommand(ChipMask(nChip) + SELECT_REGISTER, Command(COMMAND_WRITE_XR, nRegister) + nValue,
                WRITE_WAIT_US, false);
    return ZOR_S_OK;
}

ZorRc VdAic::ReadXr(LONG nChip, DWORD nRegister, BYTE* pnValue)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_READ_XR_CHIP;
    }
    if (nRegister >= EXTENDED_REGISTERS)
    {
        return VD_RC_AIC_READ_XR_REGISTER;
    }
    *pnValue =
        SendReadCommand(ChipMask(nChip) + SELECT_READ + SELECT_REGISTER, Command(COMMAND_READ_XR, nRegister));
    return ZOR_S_OK;
}

// --- Coefficients ---------------------------------------------------------------------------------

// Bytes 1-7 go into their registers first; the command word with byte 0 is written last and
// starts the transfer. All of it under one hold of the driver-wide mutex.
void VdAic::SendCoefficient(WORD nSelectMask, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes)
{
    VdDriverLockGuard lock;
    (void)VdAic::WriteReg16(REG_SELECT, static_cast<WORD>(nSelectMask + CoefficientSelect(nLength)));
    const bool bLong = nLength == COEFFICIENT_CB;
    if (bLong)
    {
        (void)VdAic::WriteReg16(REG_COEF_7, Word(pBytes[7], 0));
        OsaStallExecution(WRITE_WAIT_US);
        (void)VdAic::WriteReg16(REG_COEF_5_6, Word(pBytes[5], pBytes[6]));
        OsaStallExecution(WRITE_WAIT_US);
    }
    (void)VdAic::WriteReg16(REG_COEF_3_4, Word(pBytes[3], bLong ? pBytes[4] : 0));
    OsaStallExecution(WRITE_WAIT_US);
    (void)VdAic::WriteReg16(REG_COEF_1_2, Word(pBytes[1], pBytes[2]));
    OsaStallExecution(WRITE_WAIT_US);
    (void)VdAic::WriteReg16(REG_COMMAND, Word(static_cast<BYTE>(nCoefficient), pBytes[0]));
    OsaStallExecution(WRITE_WAIT_US);
}

ZorRc VdAic::WriteCoefMask(BYTE nMask, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes)
{
    if (nCoefficient >= COEFFICIENTS)
    {
        return VD_RC_AIC_WRITE_COEF_MASK_NUMBER;
    }
    if (nLength != SHORT_COEFFICIENT_CB && nLength != COEFFICIENT_CB)
    {
        return VD_RC_AIC_WRITE_COEF_MASK_LENGTH;
    }
    SendCoefficient(nMask, nCoefficient, nLength, pBytes);
    return ZOR_S_OK;
}

ZorRc VdAic::WriteCoef(LONG nChip, DWORD nCoefficient, DWORD nLength, const BYTE* pBytes)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_WRITE_COEF_CHIP;
    }
    if (nCoefficient >= COEFFICIENTS)
    {
        return VD_RC_AIC_WRITE_COEF_NUMBER;
    }
    if (nLength != SHORT_COEFFICIENT_CB && nLength != COEFFICIENT_CB)
    {
        return VD_RC_AIC_WRITE_COEF_LENGTH;
    }
    SendCoefficient(ChipMask(nChip), nCoefficient, nLength, pBytes);
    return ZOR_S_OK;
}

// The chip takes 20 ms per byte to answer; the mutex is let go for that wait. The answer is read
// from the controller's read-back words, which mirror the write layout: byte 0 in the low byte
// at +0x202, bytes 1-2 at +0x204, 3-4 at +0x206, 5-6 at +0x208, byte 7 in the high byte at +0x20A.
// These words lie beyond the controller's register window of VdAic::ReadReg16, so they are read
// through the board directly.
ZorRc VdAic::ReadCoef(LONG nChip, DWORD nCoefficient, DWORD nLength, BYTE* pBytes)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_READ_COEF_CHIP;
    }
    if (nCoefficient >= COEFFICIENTS)
    {
        return VD_RC_AIC_READ_COEF_NUMBER;
    }
    if (nLength != SHORT_COEFFICIENT_CB && nLength != COEFFICIENT_CB)
    {
        return VD_RC_AIC_READ_COEF_LENGTH;
    }
    VdDriverLockGuard lock;
    (void)VdAic::WriteReg16(REG_SELECT,
                            static_cast<WORD>(ChipMask(nChip) + SELECT_READ + CoefficientSelect(nLength)));
    (void)VdAic::WriteReg16(REG_COMMAND, Command(COMMAND_READ_COEF, nCoefficient));
    lock.Release();
    OsaStallExecution(static_cast<unsigned long long>(nLength) * COEF_READ_WAIT_US_PER_BYTE);
    lock.Retake();
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        return VD_RC_AIC_READ_REG16_NO_BUS;
    }
    // Byte k of the coefficient is in word (k + 1) / 2, the high byte for odd k.
    WORD anWords[COEFFICIENT_CB / 2 + 1] = {};
    const DWORD nWords = nLength / 2 + 1;
    for (DWORD nWord = 0; nWord < nWords; ++nWord)
    {
        (void)pBus->ReadReg16(GetStartAddr() + COEF_READ_BACK + REG_COMMAND + 2 * nWord, &anWords[nWord]);
    }
    for (DWORD k = 0; k < nLength; ++k)
    {
        const WORD nValue = anWords[(k + 1) / 2];
        pBytes[k] = k % 2 == 1 ? High(nValue) : Low(nValue);
    }
    return ZOR_S_OK;
}

// --- Power states and reset -----------------------------------------------------------------------

ZorRc VdAic::SetPowerState(LONG nChip, DWORD nState)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_SET_POWER_STATE_CHIP;
    }
    if (m_apLines[nChip] != nullptr)
    {
        m_apLines[nChip]->SetPowerStateMember(nState);
    }
    SendCommand(ChipMask(nChip) + SELECT_REGISTER, static_cast<WORD>(nState + COMMAND_POWER_STATE),
                READ_WAIT_US, true);
    return ZOR_S_OK;
}

ZorRc VdAic::GetPowerState(LONG nChip, DWORD* pnState)
{
    BYTE nXr6 = 0;
    const ZorRc rc = ReadXr(nChip, XR_POWER_STATE, &nXr6);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    *pnState = (nXr6 & XR6_POWER_STATE_BITS) * POWER_STATE_1;
    if (m_apLines[nChip] != nullptr)
    {
        m_apLines[nChip]->SetPowerStateMember(*pnState);
    }
    return ZOR_S_OK;
}

ZorRc VdAic::ResetAlis(BYTE nMask)
{
    SendCommand(nMask + SELECT_READ + SELECT_REGISTER, COMMAND_RESET_ON, WRITE_WAIT_US, false);
    SendCommand(nMask + SELECT_READ + SELECT_REGISTER, COMMAND_RESET_OFF, WRITE_WAIT_US, false);
    return ZOR_S_OK;
}
