/*
 * Takes the application's HDLC send requests and passes frames to request path 0, and answers the
 * attribute, event-text and reason-text queries. OnIoControl finds the request's sizes, refuses
 * other lengths, and for a send locks the caller's frame and gives it to StartOrQueueVdIrp. A
 * started request comes back through OnStartVdIrp, which picks SendData or SendSS7Data. Those two,
 * HdlcSenderInit and StopRepeatData only return not-implemented codes here, so a host class has to
 * override them to transmit. Sends and flushes run under the driver lock because they share the
 * current frame with the interrupt service.
 */
#include "Sys/DeviceCore/VdHdlcSender.h"

#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorClassRequestRecords.h>
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"
#include "Sys/DeviceCore/VdHdlcSenderRc.h"

namespace
{
// A code without a row goes to the base class. A new row also needs its own branch in OnIoControl,
// since whatever is neither initialisation nor flush is treated there as a send.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORHDLC_IO_INIT_SENDER, sizeof(ZorHdlcSenderInitRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_SEND_DATA, sizeof(ZorFrameSendRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_SENDER_FLUSH, sizeof(ZorHandleRequest), sizeof(ZorResultReply)},
};

// The event code is the index, so the order is fixed: VD_HDLC_TX_EVENT_UNDERRUN (1) and
// VD_HDLC_TX_EVENT_DATA_LOST (3) must keep their places.
const char* const s_apszEvents[] = {
    "HDLC frame completely sent",
    "Buffer Underrun. Host is to slow supplying HDLC data to the HDLC Sender",
    "Short frame supplied to HDLC Sender (length=1 byte). Frame ignored",
    "Data lost. Device is out of dynamic memory for transmit packets.",
};

// Byte offsets into the send request, each read as one DWORD.
constexpr DWORD SEND_LENGTH = 20;
constexpr DWORD SEND_TAG = 24;
constexpr DWORD SEND_ADDRESS = 32;
} // namespace

const VdClassInfo VdHdlcSender::s_ClassInfo = {"VdHdlcSender", &VdHdlcSender::Create,
                                               &VdHdlcDevice::s_ClassInfo, 0};

VdDevice* VdHdlcSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdHdlcSender>(pParent);
}

const VdClassInfo* VdHdlcSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdHdlcSender::GetApiDeviceType() const
{
    return ZOR_DEVICE_HDLC_SENDER;
}

ZorRc VdHdlcSender::EventCode2String(LONG nEventCode, const char** ppszText)
{
    // The code is signed, so negative values need their own test before it serves as an index; 0
    // to 3 pass. On failure *ppszText is left untouched.
    if (nEventCode < 0 || nEventCode >= static_cast<LONG>(sizeof(s_apszEvents) / sizeof(s_apszEvents[0])))
    {
        return VD_RC_HDLC_SENDER_NO_EVENT_TEXT;
    }
    *ppszText = s_apszEvents[nEventCode];
    return ZOR_S_OK;
}

ZorRc VdHdlcSender::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    // Only the reason part is compared, so a reason has the same text whichever place failed.
    const ZorRc nReason = ZorRcGetReason(rcReason);
    if (nReason == VD_HDLC_REASON_TX_BUSY)
    {
        *ppszText = "Transmitter is busy sending a frame";
        return ZOR_S_OK;
    }
    if (nReason == VD_HDLC_REASON_FRAME_TOO_LONG)
    {
        *ppszText = "Frame too long";
        return ZOR_S_OK;
    }
    // The sender's own two reasons are already answered above. Of the rest, those up to
    // ZOR_E_BUFFER_TO_SMALL are left to the base class.
    if (nReason > ZOR_E_BUFFER_TO_SMALL)
    {
        return VD_RC_HDLC_SENDER_NO_REASON_TEXT;
    }
    return VdHdlcDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

ZorRc VdHdlcSender::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHdlcDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    // An unknown attribute still fills all three outputs (binary, size 0, read-only) along with
    // the failure code.
    if (nId != ZOR_ATTR_HDLC_SENDER_OPTION)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return VD_RC_HDLC_SENDER_ATTR_TYPE_UNKNOWN;
    }
    *pnType = ZOR_ATTR_TYPE_BOOL;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdHdlcSender::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHdlcDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    // The size is tested before the id, so a short buffer with an unknown id reports the buffer.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_HDLC_SENDER_ATTR_BUFFER;
    }
    if (nId != ZOR_ATTR_HDLC_SENDER_OPTION)
    {
        return VD_RC_HDLC_SENDER_ATTR_UNKNOWN;
    }
    memcpy(pBuffer, &m_bHdlcSenderOption, sizeof(DWORD));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdHdlcSender::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHdlcDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_HDLC_SENDER_SET_ATTR_BUFFER;
    }
    if (nId != ZOR_ATTR_HDLC_SENDER_OPTION)
    {
        return VD_RC_HDLC_SENDER_SET_ATTR_UNKNOWN;
    }
    // The DWORD is stored as given, not reduced to 0 or 1, and bytes beyond the first four are
    // ignored.
    memcpy(&m_bHdlcSenderOption, pValue, sizeof(DWORD));
    return ZOR_S_OK;
}

ZorRc VdHdlcSender::SwReset()
{
    OSA_TRACE("VdHdlcSender[%d]::SwReset()\n", (int)GetInstance());
    // Flush is virtual, so a reset also runs whatever the host's override adds.
    Flush();
    return ZOR_S_OK;
}

void VdHdlcSender::Flush()
{
    FlushVdIrpPath(0);
    m_bIsHdlcTxBusy = 0;
}

bool VdHdlcSender::IsWorkingWithHost() const
{
    const VdDevice* pHost = GetParent();
    // A sender without a parent is judged by its own state alone.
    return GetState() == ZOR_DEVICE_WORKING && (pHost == nullptr || pHost->GetState() == ZOR_DEVICE_WORKING);
}

LONG VdHdlcSender::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    const VdHdlcRequestSizes* pSizes = VdHdlcFindRequest(s_aRequestSizes, nCode);
    if (pSizes == nullptr)
    {
        return VdHdlcDevice::OnIoControl(pIrp);
    }
    if (!VdHdlcHasExactSizes(pIrp, *pSizes))
    {
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    if (nCode == ZORHDLC_IO_INIT_SENDER)
    {
        // Initialisation is answered before the driver lock below is taken, so an override of
        // HdlcSenderInit cannot count on this method holding it.
        return VdHdlcCompleteWithResult(
            pIrp, HdlcSenderInit(VdHdlcRequestWord(pIrp, 20), VdHdlcRequestWord(pIrp, 24),
                                 VdHdlcRequestWord(pIrp, 28), VdHdlcRequestWord(pIrp, 32),
                                 VdHdlcRequestWord(pIrp, 36)));
    }
    // Sending and flushing never meet the interrupt service's work on the current frame.
    VdDriverLockGuard driverGuard;
    // Flushing comes before the working check, so the path can be emptied even while the sender or
    // its host is not working.
    if (nCode == ZORHDLC_IO_SENDER_FLUSH)
    {
        Flush();
        return VdHdlcCompleteWithResult(pIrp, ZOR_S_OK);
    }
    if (!IsWorkingWithHost())
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_HDLC_SENDER_NOT_WORKING);
    }
    // The length is limited before the caller's memory is locked, so an oversized request never
    // reaches the lock. Exactly VD_IOBUFFER_CB octets still pass.
    const DWORD cbFrame = VdHdlcRequestWord(pIrp, SEND_LENGTH);
    if (cbFrame > VD_IOBUFFER_CB)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_HDLC_SENDER_FRAME_TOO_LONG);
    }
    OsaUMD umd = {};
    const void* pFrame = OsaLockUserMemory(
        &umd, reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(pIrp, SEND_ADDRESS))),
        cbFrame);
    if (pFrame == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_HDLC_SENDER_FRAME_BUFFER);
    }
    // The caller's memory stays locked only for this call, so pFrame must not be used after it
    // returns. The unlock follows on success and failure alike, and the reply carries the result
    // of starting or queueing.
    const ZorRc rc = StartOrQueueVdIrp(ZORHDLC_IO_SEND_DATA, VdHdlcRequestWord(pIrp, SEND_TAG), 0, pFrame,
                                       cbFrame, 0, 0, 0);
    (void)OsaUnlockUserMemory(&umd);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdHdlcSender::OnStartVdIrp(int eIrpType, VdIrp* pIrp)
{
    // Single and repeated sends share SendData; an override tells them apart by m_nCode.
    if (pIrp->m_nCode == ZORHDLC_IO_SEND_DATA || pIrp->m_nCode == ZORHDLC_IO_START_REPEAT_DATA)
    {
        return SendData(pIrp);
    }
    if (pIrp->m_nCode == ZORHDLC_IO_SS7_SEND_DATA)
    {
        return SendSS7Data(pIrp);
    }
    return VdHdlcDevice::OnStartVdIrp(eIrpType, pIrp);
}

bool VdHdlcSender::StartVdIrpNeedsDriverMutex() const
{
    return true;
}

ZorRc VdHdlcSender::HdlcSenderInit(DWORD /*eInterFrameFill*/, DWORD /*nInterFrameTimeFill*/,
                                   DWORD /*eFcsType*/, DWORD /*nHdlcOption*/, DWORD /*bDeviceFcs*/)
{
    return VD_RC_HDLC_SENDER_INIT_NOT_IMPLEMENTED;
}

ZorRc VdHdlcSender::SendData(VdIrp* /*pIrp*/)
{
    return VD_RC_HDLC_SENDER_SEND_NOT_IMPLEMENTED;
}

ZorRc VdHdlcSender::SendSS7Data(VdIrp* /*pIrp*/)
{
    return VD_RC_HDLC_SENDER_SS7_NOT_IMPLEMENTED;
}

ZorRc VdHdlcSender::StopRepeatData()
{
    return VD_RC_HDLC_SENDER_STOP_NOT_IMPLEMENTED;
}
