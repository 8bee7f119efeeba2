// VdRegisterBus: all that a chip sees of the board that carries it. The board hands the
// interface to every chip it creates (VdHwDevice::SetRegisterBus), and the chip reaches its
// registers and the few board services it needs through it alone, never through the board's
// class: register access by width at a board register address (the chip's base plus the
// register's offset), the board's locked read-modify-write, and the chip's reset line and
// interrupt source, the register translation, the processors' boot-mode line, the line
// termination, the codec's law, the JTAG pin map, the board's state and a framer's status report.
// The board classes implement it; tests give a chip a recording fake.
//
// It lives beside the hardware base, which forwards every chip's reset and interrupt requests
// through it.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

struct FalcAlarmStatus;
struct FalcErrorCounters;

class VdRegisterBus
{
public:
    // --- Byte registers -----------------------------------------------------------------------
    virtual ZorRc WriteReg8(DWORD nAddress, BYTE nValue) = 0;
    virtual ZorRc ReadReg8(DWORD nAddress, BYTE* pnValue) = 0;
    // new = (old & ~nClearMask) | nSetBits in one step under the board's lock; *pnNewValue gets
    // the byte written.
    virtual ZorRc ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue) = 0;
    // nCount accesses to the one register (a FIFO).
    virtual void WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount) = 0;
    virtual void ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount) = 0;
    // Two adjacent byte registers read in one 16-bit access at the first address.
    virtual ZorRc Read2Reg8(DWORD nAddress, DWORD nAddress2, BYTE* pnLow, BYTE* pnHigh) = 0;

    // --- 16-bit board registers (the general-purpose bits that serial chips are wired to) -------
    virtual ZorRc WriteReg16(DWORD nRegister, WORD nValue) = 0;
    virtual ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) = 0;

    // --- 16-bit words through a pair of byte registers: bits 8-15 through the first -------------
    virtual ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) = 0;
    virtual ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) = 0;
    virtual ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) = 0;
    virtual ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) = 0;

    // --- Board services for the chip of (hardware type, instance) -------------------------------
    virtual ZorRc AssertHwReset(LONG nHwType, LONG nInstance) = 0;
    virtual ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) = 0;
    virtual ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) = 0;
    virtual ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) = 0;
    virtual ZorRc WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs) = 0;
    // The board register address of a chip's register offset, with the chip's register-map word.
    virtual DWORD TranslateRegAddress(DWORD nOffset, LONG nRegisterMap) = 0;
    // The processors' boot-mode line: 1 while a processor is to boot from its host port.
    virtual ZorRc SetDspBootMode(LONG nOn) = 0;
    // The termination switches of line nLine (a framer's instance number).
    virtual ZorRc SetLineTermination(LONG nLine, LONG nMode) = 0;
    // The companding law of the board's PCM codec (the board holds the codec's control bits).
    virtual ZorRc SetCodecLaw(LONG nLaw) = 0;
    // The address of the board's JTAG pin map (VdTbcPinMap); boards without JTAG pins answer
    // not implemented.
    virtual ZorRc GetTbcPinMap(const void** ppPinMap) = 0;
    // The board's device state (ZOR_DEVICE_WORKING while it is enabled).
    virtual LONG GetState() const = 0;
    // A framer's alarm states or error counters changed; the records are the framer's own and
    // valid for the call only.
    virtual void OnFramerStatus(const FalcAlarmStatus* pAlarmStatus,
                                const FalcErrorCounters* pErrorCounters) = 0;

protected:
    // The bus is never deleted through this interface.
    ~VdRegisterBus() = default;
};
