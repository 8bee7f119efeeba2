// The PCMCIA board's register access: the direct control registers, the paged window and the
// reset and interrupt-enable bits.
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Osa/windowsce/OsaPort.h"
#include "Sys/NicPcmcia/VdNicPcmcia.h"
#include "Sys/NicPcmcia/VdNicPcmciaRc.h"

// --- Direct control registers ------------------------------------------------------------------

DWORD VdNicPcmcia::ControlPort(DWORD nIndex) const
{
    // The index is the byte offset in the short window, so VD_NICPC_PAGE (12) gives the base plus
    // 12. No range check happens here: methods that take an index from a caller compare it with
    // VD_NICPC_CONTROL_REGISTERS first, and the others pass constants.
    return GetShortIoWindow().m_nAddress + nIndex;
}

ZorRc VdNicPcmcia::WriteCtrlReg8(DWORD nIndex, BYTE nValue)
{
    if (nIndex >= VD_NICPC_CONTROL_REGISTERS)
    {
        return VD_RC_NICPC_CTRL_WRITE_BAD_INDEX;
    }
    OsaWritePort8(ControlPort(nIndex), nValue);
    return ZOR_S_OK;
}

// On a bad index the caller's byte is left untouched, so it holds a register value only when the
// result is ZOR_S_OK.
ZorRc VdNicPcmcia::ReadCtrlReg8(DWORD nIndex, BYTE* pnValue)
{
    if (nIndex >= VD_NICPC_CONTROL_REGISTERS)
    {
        return VD_RC_NICPC_CTRL_READ_BAD_INDEX;
    }
    *pnValue = OsaReadPort8(ControlPort(nIndex));
    return ZOR_S_OK;
}

// Clears first and sets afterwards, so a bit named in both masks ends up set. With 0x0F in the
// register, clear mask 0x01 and set bits 0x10, the value written is 0x1E. pnNewValue may be null
// and receives the value written, which is not read back from the card.
ZorRc VdNicPcmcia::ModifyCtrlReg8(DWORD nIndex, BYTE nClearMask, BYTE nSetBits, BYTE* pnNewValue)
{
    if (nIndex >= VD_NICPC_CONTROL_REGISTERS)
    {
        return VD_RC_NICPC_CTRL_MODIFY_BAD_INDEX;
    }
    // The mutex spans the read and the write; otherwise two callers changing different bits of one
    // register could each write back the other's old bit.
    OsaLockGuard registerLock(&m_registerMutex);
    const DWORD nPort = ControlPort(nIndex);
    BYTE nValue = static_cast<BYTE>((OsaReadPort8(nPort) & ~nClearMask) | nSetBits);
    OsaWritePort8(nPort, nValue);
    if (pnNewValue != nullptr)
    {
        *pnNewValue = nValue;
    }
    return ZOR_S_OK;
}

BYTE VdNicPcmcia::ReadPendingRegister()
{
    // The value is kept in m_nCpi as well as returned, so that OnIsr and SwReset can hand the same
    // reading to the deferred routine without a second port access.
    m_nCpi = OsaReadPort8(ControlPort(VD_NICPC_CPI));
    return m_nCpi;
}

void VdNicPcmcia::SetCardInterruptEnable(bool bEnable)
{
    // The page number and the card interrupt enable share one register, so this takes the same
    // mutex as the paged accesses. A switch between a page selection and its data access would
    // otherwise disturb the page.
    OsaLockGuard registerLock(&m_registerMutex);
    // The shadow is refreshed from the card before the enable bit changes, so the page bits
    // written back are those the card holds.
    m_nPageShadow = OsaReadPort8(ControlPort(VD_NICPC_PAGE));
    m_nPageShadow = bEnable ? static_cast<BYTE>(m_nPageShadow | VD_NICPC_PAGE_CARD_IRQ_ENABLE)
                            : static_cast<BYTE>(m_nPageShadow & ~VD_NICPC_PAGE_CARD_IRQ_ENABLE);
    OsaWritePort8(ControlPort(VD_NICPC_PAGE), m_nPageShadow);
}

// --- Paged window ----------------------------------------------------------------------------------

DWORD VdNicPcmcia::SelectPage(DWORD nAddress)
{
    const BYTE nPage = PagedRegisterPage(nAddress);
    // The shadow saves a port write when consecutive accesses stay on one page. This works only
    // while every change of the page register also updates the shadow.
    if ((m_nPageShadow & VD_NICPC_PAGE_SELECT_MASK) != nPage)
    {
        m_nPageShadow = static_cast<BYTE>((m_nPageShadow & ~VD_NICPC_PAGE_SELECT_MASK) | nPage);
        OsaWritePort8(ControlPort(VD_NICPC_PAGE), m_nPageShadow);
    }
    return GetIoWindow().m_nAddress + PagedRegisterOffset(nAddress);
}

ZorRc VdNicPcmcia::WriteReg16(DWORD nAddress, WORD nValue)
{
    OsaLockGuard registerLock(&m_registerMutex);
    OsaWritePort16(SelectPage(nAddress), nValue);
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::ReadReg16(DWORD nAddress, WORD* pnValue)
{
    OsaLockGuard registerLock(&m_registerMutex);
    *pnValue = OsaReadPort16(SelectPage(nAddress));
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::WriteReg8(DWORD nAddress, BYTE nValue)
{
    OsaLockGuard registerLock(&m_registerMutex);
    OsaWritePort8(SelectPage(nAddress), nValue);
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::ReadReg8(DWORD nAddress, BYTE* pnValue)
{
    OsaLockGuard registerLock(&m_registerMutex);
    *pnValue = OsaReadPort8(SelectPage(nAddress));
    return ZOR_S_OK;
}

// Reads nCount words from one pair of 8-bit registers, always the high one first. The ports do not
// advance, so each pass reads the same two registers again: 0x12 and then 0x34 become 0x1234. A
// count of 0 stores nothing but may still switch the page.
ZorRc VdNicPcmcia::ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount)
{
    // Only the page of nRegHigh is selected, so a low register on another page would be reached at
    // the right offset of the wrong page.
    OSA_ASSERT_TEXT(PagedRegisterPage(nRegHigh) == PagedRegisterPage(nRegLow), "regSlot == regSlotSecond");
    OsaLockGuard registerLock(&m_registerMutex);
    const DWORD nPortHigh = SelectPage(nRegHigh);
    const DWORD nPortLow = GetIoWindow().m_nAddress + PagedRegisterOffset(nRegLow);
    for (DWORD i = 0; i < nCount; ++i)
    {
        const BYTE nHigh = OsaReadPort8(nPortHigh);
        const BYTE nLow = OsaReadPort8(nPortLow);
        pBuffer[i] = static_cast<WORD>((nHigh << 8) | nLow);
    }
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue)
{
    return ReadReg2x8Buf(nRegHigh, nRegLow, pnValue, 1);
}

ZorRc VdNicPcmcia::WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount)
{
    OSA_ASSERT_TEXT(PagedRegisterPage(nRegHigh) == PagedRegisterPage(nRegLow), "regSlot == regSlotSecond");
    // Held over the whole loop, so the page stays selected and no other register access under this
    // mutex falls between the two halves of a word.
    OsaLockGuard registerLock(&m_registerMutex);
    const DWORD nPortHigh = SelectPage(nRegHigh);
    const DWORD nPortLow = GetIoWindow().m_nAddress + PagedRegisterOffset(nRegLow);
    for (DWORD i = 0; i < nCount; ++i)
    {
        // The high half goes out before the low half, the same order as in ReadReg2x8Buf; 0x1234
        // is sent as 0x12, then 0x34.
        OsaWritePort8(nPortHigh, static_cast<BYTE>(pBuffer[i] >> 8));
        OsaWritePort8(nPortLow, static_cast<BYTE>(pBuffer[i] & 0xFF));
    }
    return ZOR_S_OK;
}

ZorRc VdNicPcmcia::WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue)
{
    return WriteReg2x8Buf(nRegHigh, nRegLow, &nValue, 1);
}

void VdNicPcmcia::WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount)
{
    OsaLockGuard registerLock(&m_registerMutex);
    // The page is selected once and the whole buffer goes through that one port while the mutex is
    // held.
    OsaWritePortBuffer8(SelectPage(nAddress), pBuffer, nCount);
}

void VdNicPcmcia::ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount)
{
    OsaLockGuard registerLock(&m_registerMutex);
    OsaReadPortBuffer8(SelectPage(nAddress), pBuffer, nCount);
}

// Fetches two bytes with a single 16-bit access at nAddress; the second address takes no part. A
// word of 0x1234 gives 0x34 in *pnLow and 0x12 in *pnHigh.
ZorRc VdNicPcmcia::Read2Reg8(DWORD nAddress, DWORD /*nAddress2*/, BYTE* pnLow, BYTE* pnHigh)
{
    OsaLockGuard registerLock(&m_registerMutex);
    const WORD nPair = OsaReadPort16(SelectPage(nAddress));
    *pnLow = static_cast<BYTE>(nPair & 0xFF);
    *pnHigh = static_cast<BYTE>(nPair >> 8);
    return ZOR_S_OK;
}

// Unlike in ModifyCtrlReg8, pnNewValue is written unconditionally and must not be null.
ZorRc VdNicPcmcia::ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue)
{
    OsaLockGuard registerLock(&m_registerMutex);
    *pnNewValue = OsaModifyPort8(SelectPage(nAddress), nClearMask, nSetBits);
    return ZOR_S_OK;
}

// --- Reset and interrupt bits ------------------------------------------------------------------------

ZorRc VdNicPcmcia::ModifyCtrlBit(DWORD nIndex, LONG nBit, bool bSet, ZorRc rcNoBit)
{
    if (nBit < 0)
    {
        return rcNoBit;
    }
    // From 8 upwards the mask would be cut to 0 in a BYTE, so the register is left alone and the
    // result is ZOR_S_FALSE.
    if (nBit >= VD_NICPC_REGISTER_BITS)
    {
        return ZOR_S_FALSE;
    }
    const BYTE nMask = static_cast<BYTE>(1u << nBit);
    return ModifyCtrlReg8(nIndex, bSet ? 0 : nMask, bSet ? nMask : 0, nullptr);
}

// A set bit holds the reset line asserted, so this puts the chip into reset and ClearResetBit
// releases it. The first two arguments are ignored.
ZorRc VdNicPcmcia::SetResetBit(LONG, LONG, LONG nBit)
{
    return ModifyCtrlBit(VD_NICPC_RST, nBit, true, VD_RC_NICPC_SET_RESET_NO_BIT);
}

ZorRc VdNicPcmcia::ClearResetBit(LONG, LONG, LONG nBit)
{
    return ModifyCtrlBit(VD_NICPC_RST, nBit, false, VD_RC_NICPC_CLEAR_RESET_NO_BIT);
}

// Opens one source in the enable register only; the card-wide enable in the page register is
// switched separately by SetCardInterruptEnable.
ZorRc VdNicPcmcia::EnableInterruptBit(LONG, LONG, LONG nBit)
{
    return ModifyCtrlBit(VD_NICPC_IER, nBit, true, VD_RC_NICPC_ENABLE_IRQ_NO_BIT);
}

ZorRc VdNicPcmcia::DisableInterruptBit(LONG, LONG, LONG nBit)
{
    return ModifyCtrlBit(VD_NICPC_IER, nBit, false, VD_RC_NICPC_DISABLE_IRQ_NO_BIT);
}

// Polls the pending register for one source and leaves m_nCpi as it is. The register is read
// before the clock is checked, so a time-out of 0 still makes one attempt. With a start at
// 0xFFFFFFF0 and a clock now at 0x10, the elapsed time comes out as 32 ms.
ZorRc VdNicPcmcia::WaitInterruptBit(LONG, LONG, DWORD nTimeoutMs, LONG nBit)
{
    if (nBit < 0)
    {
        return VD_RC_NICPC_WAIT_IRQ_NO_BIT;
    }
    if (nBit >= VD_NICPC_REGISTER_BITS)
    {
        return VD_RC_NICPC_WAIT_IRQ_BAD_BIT;
    }
    const BYTE nMask = static_cast<BYTE>(1u << nBit);
    const DWORD nStartMs = OsaQueryClockMs();
    // The elapsed time in unsigned arithmetic, so that a wrap of the tick count ends no wait early.
    do
    {
        if ((OsaReadPort8(ControlPort(VD_NICPC_CPI)) & nMask) != 0)
        {
            return ZOR_S_OK;
        }
    } while (OsaQueryClockMs() - nStartMs < nTimeoutMs);
    return VD_RC_NICPC_WAIT_IRQ_TIMEOUT;
}
