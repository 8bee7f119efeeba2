// VdNicPcmcia: the base of the PCMCIA boards. The card shows two I/O windows: 16 direct 8-bit
// control registers, and a 32-byte window onto a larger register space, one 32-byte page at a
// time. Every chip register and the identity memory lie in that paged space.
//
// On these windows the board implements the register access of its chips, the reset and
// interrupt bits of the board base, the card interrupt enable, the reading of the card's
// identity, the PCMCIA attributes, and the interrupt routine and deferred routine.
//
// Locks: the register mutex keeps a page selection together with the accesses it serves and
// guards every read-modify-write of a control register. It is taken at every execution level,
// by application threads and the deferred routine alike, and nothing else is taken under it
// but the OS layer's port lock. The reset mutex is held by the software reset, inside the
// driver-wide mutex.
#pragma once

#include <atomic>

#include "Osa/OsaMutex.h"
#include "Sys/Nic/VdNic.h"
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"

constexpr DWORD VD_NICPC_CIS_REV_CB = 16;
// The longest accepted part number of a line accessory (17 characters) and its NUL.
constexpr DWORD VD_NICPC_DONGLE_CB = 18;

// The card that has no revision texts programmed; both revisions are taken as "1.0".
#define VD_NICPC_UNREVISED_SERIAL_NUMBER "B2MX06980112801"
#define VD_NICPC_ASSUMED_REVISION "1.0"
// The standard card, whose first firmware ("1.0") needs its interrupt in level mode.
constexpr DWORD VD_NICPC_STANDARD_DEVICE_ID = 1012;

// Most passes of one deferred run; the pass after which the rate is reported.
constexpr DWORD VD_NICPC_MAX_DPC_PASSES = 500;
constexpr DWORD VD_NICPC_IRQ_RATE_PASS = 100;

class VdNicPcmcia : public VdNic
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdNicPcmcia();
    ~VdNicPcmcia() override;

    // --- Overrides ------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    // Every PCMCIA board: a pipe between two of its own devices needs no cross-connection.
    bool IsPcmciaBoard() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SwReset() override;
    // Set or clear the card interrupt enable; the board is enabled while the card interrupt is.
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;

    // Paged register access; every operation answers 0.
    ZorRc WriteReg16(DWORD nAddress, WORD nValue) override;
    ZorRc ReadReg16(DWORD nAddress, WORD* pnValue) override;
    ZorRc WriteReg8(DWORD nAddress, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nAddress, BYTE* pnValue) override;
    // Byte pairs: the high byte through the first address, the low byte through the second,
    // both on the first address's page.
    ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) override;
    ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) override;
    ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) override;
    ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) override;
    void WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount) override;
    // One 16-bit read at the first address: its low byte, then its high byte.
    ZorRc Read2Reg8(DWORD nAddress, DWORD nAddress2, BYTE* pnLow, BYTE* pnHigh) override;

    void OnDpc(WORD nArgument) override;
    DWORD OnIsr() override;

    // Bit -1 (the chip is not registered): reason 13; a bit above 7: 1 and nothing written.
    ZorRc SetResetBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc ClearResetBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc EnableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    ZorRc DisableInterruptBit(LONG nHwType, LONG nInstance, LONG nBit) override;
    // Polls the pending register without sleeping until the bit is set or the time is up.
    ZorRc WaitInterruptBit(LONG nHwType, LONG nInstance, DWORD nTimeoutMs, LONG nBit) override;
    ZorRc ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue) override;
    ZorRc ReadSerialNumber(BYTE* pBuffer) override;
    ZorRc ReadUserString(BYTE* pBuffer) override;

    // --- Direct control registers -------------------------------------------------------------
    // One port access, no lock; an index above 15 fails with reason 9.
    ZorRc WriteCtrlReg8(DWORD nIndex, BYTE nValue);
    ZorRc ReadCtrlReg8(DWORD nIndex, BYTE* pnValue);
    // A read-modify-write of a control register under the register mutex, for the card
    // classes' general-purpose and clock bits; *pnNewValue (may be null) gets the byte written.
    ZorRc ModifyCtrlReg8(DWORD nIndex, BYTE nClearMask, BYTE nSetBits, BYTE* pnNewValue);

    // --- Identity -----------------------------------------------------------------------------
    ZorRc ReadFirmwareBuildRev(BYTE* pBuffer);
    ZorRc ReadCisRev(BYTE* pBuffer);
    const VdBoardText<VD_NICPC_CIS_REV_CB>& GetCisRevision() const { return m_cisRevision; }
    const VdBoardText<VD_NICPC_DONGLE_CB>& GetDonglePartNumber() const { return m_donglePartNumber; }
    void SetDonglePartNumber(const char* pszPartNumber) { m_donglePartNumber.Assign(pszPartNumber); }

    // --- Interrupt state ----------------------------------------------------------------------
    // The pending bits last read from the card.
    BYTE GetCpi() const { return m_nCpi; }

protected:
    // Reads the pending register into m_nCpi and answers it.
    BYTE ReadPendingRegister();
    // True when the pending bits hold work for the interrupt service.
    static bool HasPendingWork(BYTE nCpi) { return (nCpi & VD_NICPC_CPI_SERVED) != 0; }
    // Whether a deferred run is under way, and the number of the latest one; a service call
    // outside a run (a poll) is a run of its own.
    bool IsInDpcRun() const { return m_bInDpcRun; }
    DWORD GetDpcRunNumber() const { return m_nDpcRunNumber; }
    void SetCardInterruptEnable(bool bEnable);

private:
    DWORD ControlPort(DWORD nIndex) const;
    // Selects the page of the address (the register mutex held) and answers its port.
    DWORD SelectPage(DWORD nAddress);
    ZorRc ModifyCtrlBit(DWORD nIndex, LONG nBit, bool bSet, ZorRc rcNoBit);
    ZorRc ReadIdentity(DWORD nAddress, DWORD nLength, BYTE* pBuffer, ZorRc rcNotProgrammed);
    // A revision text that the card does not have is "1.0" on the one unrevised card.
    ZorRc AssumeRevision(ZorRc rcRead, const char* pszTrace, BYTE* pField, DWORD cbField);

    // Written by the interrupt routine, which takes no lock, and by the deferred routine and the
    // poll under the driver-wide mutex; read by both sides.
    std::atomic<BYTE> m_nCpi;
    BYTE m_nPageShadow; // mirror of VD_NICPC_PAGE
    VdBoardText<VD_NICPC_CIS_REV_CB> m_cisRevision;
    VdBoardText<VD_NICPC_DONGLE_CB> m_donglePartNumber;
    OsaMutex m_registerMutex;
    OsaMutex m_resetMutex;
    bool m_bInDpcRun;
    DWORD m_nDpcRunNumber;
};
