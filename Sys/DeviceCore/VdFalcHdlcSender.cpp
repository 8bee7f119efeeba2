/*
 * Feeds one frame at a time to the framer and ties it to the send request it came from. SendData
 * writes the first block, and the framer's ISR1 bits then reach ServeXpr through OnDeviceNotify
 * for the rest. The busy flag, a pointer into the request's own buffer and the request's serial
 * describe the frame under way. A frame that finishes, underruns, is refused or is cut off by a
 * disable ends through CompleteCurrent, after its state has been cleared, because the next request
 * may start from within that call.
 */
#include "Sys/DeviceCore/VdFalcHdlcSender.h"

#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcHdlcRc.h"
#include "Sys/DeviceCore/VdFalcRegisters.h"

namespace
{
constexpr DWORD BLOCK_CB = 32;

constexpr BYTE CMDR_XHF = 0x08;  // transmit the block, more follow
constexpr BYTE CMDR_XME = 0x0A;  // transmit the block as the frame's end
constexpr BYTE CMDR_XRES = 0x01; // transmitter reset
constexpr BYTE MODE_HDLC = 0x80;
constexpr BYTE MODE_KEEP = 0x1F;
constexpr BYTE MODE_ACTIVE = 0x08;
constexpr BYTE CCR2_NO_CRC = 0x02;
constexpr BYTE SIS_XFW = 0x40;

constexpr WORD NOTIFY_XPR = 0x01;
constexpr WORD NOTIFY_XDU = 0x10;
} // namespace

const VdClassInfo VdFalcHdlcSender::s_ClassInfo = {"VdFalcHdlcSender", &VdFalcHdlcSender::Create,
                                                   &VdHdlcSender::s_ClassInfo, 0};

VdDevice* VdFalcHdlcSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcHdlcSender>(pParent);
}

const VdClassInfo* VdFalcHdlcSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

VdFalc* VdFalcHdlcSender::Framer() const
{
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, GetParent()));
}

ZorRc VdFalcHdlcSender::HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                       DWORD nHdlcOption, DWORD bDeviceFcs)
{
    VdFalc* pFalc = Framer();
    if (pFalc == nullptr)
    {
        return VD_RC_FALC_HDLC_TX_NO_FRAMER;
    }
    if (nHdlcOption != 0)
    {
        return VD_RC_FALC_HDLC_TX_OPTION;
    }
    if (eFcsType != 0)
    {
        return VD_RC_FALC_HDLC_TX_FCS_TYPE;
    }
    if (!ChooseCcr1Bit(pFalc, nInterFrameTimeFill, CCR1_TIME_FILL))
    {
        return VD_RC_FALC_HDLC_TX_TIME_FILL;
    }
    (void)pFalc->WriteReg8(FA_MODE, static_cast<BYTE>((pFalc->FaReadReg8(FA_MODE) & MODE_KEEP) | MODE_HDLC));
    (void)pFalc->SetBitReg8(FA_MODE, MODE_ACTIVE);
    (void)pFalc->SetBitReg8(FA_CCR1, FA_CCR1_EITS);
    if (!ChooseCcr1Bit(pFalc, eInterFrameFill, CCR1_FLAGS))
    {
        return VD_RC_FALC_HDLC_TX_FILL;
    }
    if (bDeviceFcs != 0)
    {
        (void)pFalc->ClrBitReg8(FA_CCR2, CCR2_NO_CRC);
    }
    else
    {
        (void)pFalc->SetBitReg8(FA_CCR2, CCR2_NO_CRC);
    }
    return ZOR_S_OK;
}

// The reset is sent only for a busy frame, so the flag is tested before it is cleared. The serial
// is left alone, since CompleteCurrent still needs it to end the request.
void VdFalcHdlcSender::AbortFrame(bool bReset)
{
    if (bReset && m_bIsHdlcTxBusy)
    {
        if (VdFalc* pFalc = Framer())
        {
            (void)pFalc->WriteCmdr(CMDR_XRES);
        }
    }
    m_bIsHdlcTxBusy = 0;
    m_pHdlcTxFrame = nullptr;
    m_cbHdlcTxFrame = 0;
    m_cbHdlcTxSent = 0;
}

void VdFalcHdlcSender::CompleteCurrent()
{
    // Copied and cleared before the call, because starting the next request can set a new serial,
    // which a later clear would wipe out.
    const DWORD nSerial = m_nCurrentSerial;
    m_nCurrentSerial = 0;
    UnqueueAndStartNextVdIrp(0, nSerial);
}

void VdFalcHdlcSender::Flush()
{
    // The frame pointer leads into the current request's buffer, so it is dropped before the queue
    // is flushed.
    AbortFrame(true);
    m_nCurrentSerial = 0;
    FlushVdIrpPath(0);
}

ZorRc VdFalcHdlcSender::OnEnable()
{
    if (VdFalc* pFalc = Framer())
    {
        (void)pFalc->WriteCmdr(CMDR_XRES);
    }
    AbortFrame(false);
    // Set before the restart below, as SendData leaves a request waiting while this is false.
    m_bTxEnabled = true;
    // A frame that became current while disabled waited for this enable.
    RestartCurrentVdIrp(0);
    return ZOR_S_OK;
}

ZorRc VdFalcHdlcSender::OnDisable()
{
    // Cleared first, so that the request started by CompleteCurrent finds sending disabled and
    // waits.
    m_bTxEnabled = false;
    if (m_bIsHdlcTxBusy)
    {
        AbortFrame(true);
        CompleteCurrent(); // the next frame waits for the next enable
    }
    return ZOR_S_OK;
}

ZorRc VdFalcHdlcSender::SendData(VdIrp* pIrp)
{
    if (!m_bTxEnabled)
    {
        return ZOR_S_OK; // stays current until the next enable starts it
    }
    VdFalc* pFalc = Framer();
    ZorRc rc = ZOR_S_OK;
    if (m_bIsHdlcTxBusy)
    {
        OSA_TRACE("VdFalcHdlcSender::SendData is unexpectedly busy (m_bIsHdlcTxBusy)\n");
        return VD_RC_FALC_HDLC_TX_BUSY; // the busy frame's request is current; this one is not
    }
    if (pFalc == nullptr)
    {
        rc = VD_RC_FALC_HDLC_TX_NO_FRAMER;
    }
    else if ((pFalc->FaReadReg8(FA_SIS) & SIS_XFW) == 0)
    {
        OSA_TRACE("VdFalcHdlcSender::SendData is unexpectedly busy (SIS_XFW)\n");
    }
    if (rc == ZOR_S_OK && pIrp->m_cbIoBuffer > VD_IOBUFFER_CB)
    {
        OSA_TRACE("VdFalcHdlcSender::SendData Frame too long\n");
        rc = VD_RC_FALC_HDLC_TX_TOO_LONG;
    }
    if (rc == ZOR_S_OK && GetState() != ZOR_DEVICE_WORKING)
    {
        OSA_TRACE("VdFalcHdlcSender::SendData Not in WORKING state\n");
        rc = VD_RC_FALC_HDLC_TX_NOT_WORKING;
    }
    if (rc == ZOR_S_OK)
    {
        // A 70-octet frame puts 32 octets in here and leaves 38 in m_cbHdlcTxFrame, which counts
        // only what follows the first block. The next two transmit interrupts send 32 and 6, and
        // the third completes the request. A frame of up to 32 octets is closed at once with XME
        // and completes at the first interrupt.
        const DWORD cbFirst = pIrp->m_cbIoBuffer > BLOCK_CB ? BLOCK_CB : pIrp->m_cbIoBuffer;
        pFalc->WriteBufToOneReg8(FA_XFIFO, pIrp->m_sqIoBuffer, cbFirst);
        m_pHdlcTxFrame = pIrp->m_sqIoBuffer + cbFirst;
        m_cbHdlcTxFrame = pIrp->m_cbIoBuffer - cbFirst;
        m_cbHdlcTxSent = 0;
        // The frame's state is in place before the command is written, because that command brings
        // on the interrupt that relies on it.
        m_bIsHdlcTxBusy = 1;
        m_nCurrentSerial = pIrp->m_nSerial;
        rc = pFalc->WriteCmdr(m_cbHdlcTxFrame > 0 ? CMDR_XHF : CMDR_XME);
        if (ZOR_SUCCESS(rc))
        {
            return ZOR_S_OK;
        }
        // The frame is marked busy by now, so this also resets the transmitter and discards the
        // block already written.
        AbortFrame(true);
    }
    // A refused frame ends its request, so that the frames behind it go on; the event says so.
    m_nCurrentSerial = pIrp->m_nSerial;
    (void)PostEvent(static_cast<LONG>(pIrp->m_nFirstWord), VD_HDLC_TX_EVENT_DATA_LOST, static_cast<LONG>(rc));
    // The event is posted first because it takes its first word from the request, which is not
    // touched after this call.
    CompleteCurrent();
    return rc;
}

ZorRc VdFalcHdlcSender::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                       const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    if (nCode == 0)
    {
        return VdHdlcSender::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                            hDspDevHandle, bOddByte);
    }
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return ZOR_S_OK;
    }
    if ((nCode & NOTIFY_XDU) != 0)
    {
        (void)PostEvent(0, VD_HDLC_TX_EVENT_UNDERRUN, 0);
        if (m_bIsHdlcTxBusy)
        {
            // The framer has dropped the frame: the rest of it is not sent.
            AbortFrame(false);
            CompleteCurrent();
        }
        // A pool-ready bit in the same code is passed over: it belongs to the dropped frame and
        // could otherwise be taken for progress of the one just started.
        return ZOR_S_OK;
    }
    if ((nCode & NOTIFY_XPR) != 0)
    {
        ServeXpr();
    }
    return ZOR_S_OK;
}

void VdFalcHdlcSender::ServeXpr()
{
    // Pool-ready with no frame under way has nothing to send or complete.
    if (!m_bIsHdlcTxBusy)
    {
        return;
    }
    // Needs no null test: a frame becomes busy only after SendData has found the framer.
    VdFalc* pFalc = Framer();
    // Zero means the closing block is already with the framer: either the first block was the
    // whole frame, or an earlier pass sent the last one and cleared the count.
    if (m_cbHdlcTxFrame == 0)
    {
        // Cleared before the request is completed, or SendData would refuse the next frame as
        // busy.
        m_bIsHdlcTxBusy = 0;
        m_pHdlcTxFrame = nullptr;
        CompleteCurrent();
        return;
    }
    const DWORD cbLeft = m_cbHdlcTxFrame - m_cbHdlcTxSent;
    const DWORD cbBlock = cbLeft < BLOCK_CB ? cbLeft : BLOCK_CB;
    pFalc->WriteBufToOneReg8(FA_XFIFO, m_pHdlcTxFrame + m_cbHdlcTxSent, cbBlock);
    m_cbHdlcTxSent += cbBlock;
    if (m_cbHdlcTxSent >= m_cbHdlcTxFrame)
    {
        // The zero marks the frame as fully handed over; it stays busy until the next interrupt
        // completes it.
        m_cbHdlcTxFrame = 0;
        m_cbHdlcTxSent = 0;
        (void)pFalc->WriteCmdr(CMDR_XME);
    }
    else
    {
        (void)pFalc->WriteCmdr(CMDR_XHF);
    }
}
