// VdNic: the base of every board (carrier card). It keeps what a board has whatever its bus:
// the two registration tables through which a chip's reset line and interrupt source are found
// from the chip's hardware kind and instance, the board's identity texts, the board attributes
// from 8 up, the three board events, the deferred routine's start time and time slice, and the
// board's own operations. The operations that need the bus fail here ("not implemented"); the
// PCMCIA board implements them on the card's registers.
//
// A board is the register bus of the chips it creates: it hands each of them itself as their
// VdRegisterBus, and they reach the board through that interface alone.
#pragma once

#include <ZorBoardAttributes.h>
#include "Sys/Core/VdPnpDevice.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/Nic/VdBoardText.h"
#include "Sys/Nic/VdHwBitTable.h"

// Identity field sizes in bytes.
constexpr DWORD VD_NIC_SERIAL_NUMBER_CB = 32;
constexpr DWORD VD_NIC_FIRMWARE_BUILD_CB = 16;
constexpr DWORD VD_NIC_USER_STRING_CB = 32;

class VdNic : public VdPnpDevice, public VdRegisterBus
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdNic();
    ~VdNic() override;

    // --- Overrides ------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetHwDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;

    // --- The register bus of the board's chips ------------------------------------------------
    // Without a bus of its own a board reports the register misuse of the hardware base; the
    // PCMCIA board provides them.
    ZorRc WriteReg8(DWORD nAddress, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nAddress, BYTE* pnValue) override;
    void WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount) override;
    ZorRc Read2Reg8(DWORD nAddress, DWORD nAddress2, BYTE* pnLow, BYTE* pnHigh) override;
    ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) override;
    ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) override;
    ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) override;
    ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) override;
    // The hardware base's 16-bit access, which the card classes implement, serves the bus too.
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;
    // The card classes set the termination; the plug-and-play base answers "not implemented".
    ZorRc SetLineTermination(LONG nLine, LONG nMode) override;
    LONG GetState() const override;
    // Hands the framer's records to FramerStatusHook.
    void OnFramerStatus(const FalcAlarmStatus* pAlarmStatus,
                        const FalcErrorCounters* pErrorCounters) override;
    // Look the chip up in the reset or interrupt table and pass its bit (-1 when it holds none)
    // to the bit operation, whose result they answer.
    ZorRc AssertHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs) override;
    using VdHwDevice::WaitHwInterrupt;
    // The offset unchanged: no board of this system spaces its chips' registers.
    DWORD TranslateRegAddress(DWORD nOffset, LONG nRegisterMap) override;

    // --- Board operations, in slot order ----------------------------------------------------
    /* 1 */ virtual ZorRc SetResetBit(LONG nHwType, LONG nInstance, LONG nBit);
    /* 2 */ virtual ZorRc ClearResetBit(LONG nHwType, LONG nInstance, LONG nBit);
    /* 3 */ virtual ZorRc WaitInterruptBit(LONG nHwType, LONG nInstance, DWORD nTimeoutMs, LONG nBit);
    /* 4 */ virtual ZorRc EnableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit);
    /* 5 */ virtual ZorRc DisableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit);
    // new = (old & ~clear) | set, atomically on the register; *pnNewValue gets the byte written.
    /* 6 */ ZorRc ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue) override;
    /* 7 */ virtual ZorRc ReadSerialNumber(BYTE* pBuffer);
    /* 8 */ virtual ZorRc ReadUserString(BYTE* pBuffer);
    /* 9 */ ZorRc SetCodecLaw(LONG nLaw) override;
    // Told by a framer after its status changed; the boards of this driver do nothing with it.
    /* 10 */ virtual VdNic* FramerStatusHook(const void* pStatusRecord, const void* pChangeRecord);
    /* 11 */ virtual ZorRc ChildWriteRegBuf16(LONG nInstance, DWORD nBase, DWORD nRegister,
                                              const WORD* pBuffer, DWORD nCount);
    /* 12 */ virtual ZorRc ChildReadRegBuf16(LONG nInstance, DWORD nBase, DWORD nRegister, WORD* pBuffer,
                                             DWORD nCount);
    /* 13 */ virtual ZorRc ChildWriteReg16(LONG nInstance, DWORD nBase, DWORD nRegister, WORD nValue);
    /* 14 */ virtual ZorRc ChildReadReg16(LONG nInstance, DWORD nBase, DWORD nRegister, WORD* pnValue);
    /* 15 */ virtual ZorRc ReservedNicOperation1(DWORD nArgument);
    /* 16 */ virtual ZorRc ReservedNicOperation2(DWORD nArgument);
    /* 17 */ virtual ZorRc SetAsmProgramLine(LONG nLevel);
    /* 18 */ virtual ZorRc ChildIssueDspInt(LONG nInstance);
    /* 19 */ virtual ZorRc ChildSetHpicResetBit(LONG nInstance);
    // 0: no add-on module logic is configured.
    /* 20 */ virtual DWORD AsmIsConfigured();
    /* 21 */ virtual ZorRc SetAsmDspFamily(DWORD nValue);
    /* 22 */ virtual ZorRc SetAsmControlFlag(DWORD nValue);
    /* 23 */ virtual ZorRc ReservedNicOperation3(DWORD nArgument);
    // The address of the board's 120-byte JTAG pin map.
    /* 24 */ ZorRc GetTbcPinMap(const void** ppPinMap) override;
    /* 25 */ ZorRc SetDspBootMode(LONG nOn) override;

    // --- Registration (by the card class's OnInit, before the chip starts) ------------------
    ZorRc RegisterHwReset(LONG nHwType, LONG nInstance, LONG nBit);
    ZorRc RegisterHwInterrupt(LONG nHwType, LONG nInstance, LONG nBit);
    ZorRc FindHwReset(LONG nHwType, LONG nInstance, LONG* pnBit) const;
    ZorRc FindHwInterrupt(LONG nHwType, LONG nInstance, LONG* pnBit) const;

    // --- Deferred-routine state -------------------------------------------------------------
    bool IsDpcDisabled() const { return m_bDpcDisabled; }
    void SetDpcDisabled(bool bDisabled) { m_bDpcDisabled = bDisabled; }
    DWORD GetDpcStartMs() const { return m_nDpcStartMs; }
    void SetDpcStartMs(DWORD nStartMs) { m_nDpcStartMs = nStartMs; }
    DWORD GetMaxDpcTimeSliceMs() const { return m_nMaxDpcTimeSliceMs; }
    void SetMaxDpcTimeSliceMs(DWORD nSliceMs) { m_nMaxDpcTimeSliceMs = nSliceMs; }

    // --- Identity ---------------------------------------------------------------------------
    const VdBoardText<VD_NIC_SERIAL_NUMBER_CB>& GetSerialNumber() const { return m_serialNumber; }
    const VdBoardText<VD_NIC_FIRMWARE_BUILD_CB>& GetFirmwareBuild() const { return m_firmwareBuild; }
    const VdBoardText<VD_NIC_USER_STRING_CB>& GetUserString() const { return m_userString; }

protected:
    VdBoardText<VD_NIC_SERIAL_NUMBER_CB> m_serialNumber;
    VdBoardText<VD_NIC_FIRMWARE_BUILD_CB> m_firmwareBuild;
    VdBoardText<VD_NIC_USER_STRING_CB> m_userString;

private:
    // Characters of the plug-and-play id without the NUL; false when the board has none.
    bool GetPnpIdLength(DWORD* pnCharacters) const;

    bool m_bDpcDisabled; // set by debug dump 1: the interrupt routine requests no DPC
    VdHwBitTable m_resetTable;
    VdHwBitTable m_interruptTable;
    DWORD m_nDpcStartMs;        // OsaQueryClockMs when the deferred routine started
    DWORD m_nMaxDpcTimeSliceMs; // attribute 18
};
