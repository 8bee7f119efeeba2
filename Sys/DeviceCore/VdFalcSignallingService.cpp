// VdFalc: what the signalling-bit kinds share: their interrupt masks, which change on the chip
// and in the masks the next enable restores, their return after a line-mode set-up, the received
// Sa and DL bits, and the events posted on the hosted devices.
#include "Sys/Core/VdLogicalDevice.h"
#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalc.h"

namespace
{
constexpr DWORD IMR0 = 0;
constexpr DWORD IMR1 = 1;
constexpr DWORD IMR3 = 3;
constexpr BYTE IMR3_TS16_BITS = 0x38; // time slot 16: multiframe, AIS and remote alarm
} // namespace

void VdFalc::ChangeImr(DWORD nImr, BYTE nBits, bool bUnmask)
{
    (void)(bUnmask ? ClrBitReg8(FA_IMR0 + nImr, nBits) : SetBitReg8(FA_IMR0 + nImr, nBits));
    m_abImrSaved[nImr] =
        static_cast<BYTE>(bUnmask ? m_abImrSaved[nImr] & ~nBits : m_abImrSaved[nImr] | nBits);
}

void VdFalc::ChangeAbcdMasks(bool bUnmask)
{
    ChangeImr(IMR0, FA_ISR0_CASC_RSC, bUnmask);
    ChangeImr(IMR1, FA_ISR1_XMB, bUnmask);
    ChangeImr(IMR3, IMR3_TS16_BITS, bUnmask);
}

void VdFalc::ChangeRobBitMasks(bool bUnmask)
{
    ChangeImr(IMR0, FA_ISR0_CASC_RSC, bUnmask);
    ChangeImr(IMR1, FA_ISR1_CASE, bUnmask);
}

void VdFalc::ChangeDlMasks(bool bUnmask)
{
    ChangeImr(IMR0, FA_ISR0_RMB, bUnmask);
    ChangeImr(IMR1, FA_ISR1_XMB, bUnmask);
}

// A kind of the other mode would write its bytes into registers that mean something else now.
void VdFalc::ReapplySignallingAccess(LONG nLiMode)
{
    bool bSignalling = false;
    if (nLiMode == FA_LI_MODE_E1)
    {
        m_bRobBitAccess = 0;
        m_bRobBitTxPending = 0;
        m_bDlBitAccess = 0;
        m_bDlTxPending = 0;
        if (m_bAbcdBitAccess)
        {
            ChangeAbcdMasks(true);
            bSignalling = true;
        }
        if (m_bSaBitAccess && m_bSaBitEvents)
        {
            ChangeImr(IMR0, FA_ISR0_RMB, true);
        }
    }
    else
    {
        m_bAbcdBitAccess = 0;
        m_bAbcdTxPending = 0;
        m_bSaBitAccess = 0;
        if (m_bRobBitAccess)
        {
            ChangeRobBitMasks(true);
            bSignalling = true;
        }
        if (m_bDlBitAccess)
        {
            ChangeDlMasks(true);
        }
    }
    if (bSignalling)
    {
        (void)SetBitReg8(FA_XSP, FA_XSP_CASEN);
        (void)WriteIdleChannelsFor(nLiMode);
    }
}

// E1: each changed Sa register is one event; T1: the DL bits of every multiframe are reported,
// changed or not.
void VdFalc::ServeReceivedSpareBits()
{
    if (m_nLiMode != FA_LI_MODE_T1)
    {
        if (HostedDevice(FA_SLOT_E1_SA_BITS) == nullptr)
        {
            return;
        }
        for (DWORD nIndex = 0; nIndex < FA_SA_REGISTERS; ++nIndex)
        {
            BYTE nValue = 0;
            if (ZOR_FAILED(ReadReg8(FA_RSA4 + nIndex, &nValue)))
            {
                return;
            }
            if (nValue != m_abSaRx[nIndex])
            {
                m_abSaRx[nIndex] = nValue;
                PostOnHostedDevice(FA_SLOT_E1_SA_BITS, ZOR_T1E1_EVENT_SA_BITS_CHANGED,
                                   static_cast<LONG>(((nIndex + 4) << 8) | nValue));
            }
        }
        return;
    }
    if (HostedDevice(FA_SLOT_T1_DL_BITS) == nullptr)
    {
        return;
    }
    DWORD nBits = 0;
    for (DWORD i = DlRegisterCount(T1FrameFormat()); i-- > 0;)
    {
        BYTE nValue = 0;
        if (ZOR_FAILED(ReadReg8(FA_RDL1 + i, &nValue)))
        {
            return;
        }
        nBits |= static_cast<DWORD>(nValue) << (8 * i);
    }
    PostOnHostedDevice(FA_SLOT_T1_DL_BITS, ZOR_T1E1_EVENT_DL_BITS_RECEIVED, static_cast<LONG>(nBits));
}

void VdFalc::PostOnHostedDevice(VdFalcLogicalSlot eSlot, LONG nEventCode, LONG nParameter)
{
    if (VdLogicalDevice* pDevice = HostedDevice(eSlot))
    {
        (void)pDevice->PostEvent(0, nEventCode, nParameter);
    }
}
