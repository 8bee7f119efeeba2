/*
 * Sends application blocks to the firmware piece by piece, with one request in progress at a time.
 * OnIoControl checks a block and queues it, OnStartVdIrp passes it to SendData for the first
 * piece, and each piece-taken notification makes OnDeviceNotify queue the next one. When nothing
 * is left, EndCurrentRequest removes the request and starts the one behind it. Connect must
 * succeed first, because it fetches the buffer size that limits the pieces. The rest of the
 * current block is shared between requests and notifications and is changed under the driver
 * mutex.
 */
#include "Sys/SpmDevices/VdSpm1RawDataSender.h"

#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorRawDataIoctl.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdIrp.h"
#include "Sys/SpmDevices/VdSpm1RawDataRc.h"
#include "Sys/SpmDevices/VdSpm1RawDataReceiver.h"
#include "Sys/LogicalDevices/VdRawDataShared.h"

namespace
{
// Each row holds a request code, the size of its request structure and the size of its reply.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORRAWDATA_IO_SENDER_INIT, sizeof(ZorRawDataSenderInitRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_SEND_DATA, sizeof(ZorFrameSendRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_SENDER_FLUSH, sizeof(ZorHandleRequest), sizeof(ZorResultReply)},
};

// The order must match the EVENT_ constants below, since the event code is the index into this
// table.
const char* const s_apszEvents[] = {
    "Raw Data completely sent. Now sending flags.",
    "Raw Data Sender buffer depleted. Now accepting more data.",
    "Raw Data Sender is now enabled.",
    "Raw Data Sender is now disabled.",
};
const char* const s_apszReasons[] = {"Transmitter queue is full", "Data buffer too long"};

constexpr LONG EVENT_SENT = 0;
constexpr LONG EVENT_DEPLETED = 1;
constexpr LONG EVENT_ENABLED = 2;
constexpr LONG EVENT_DISABLED = 3;

// The buffer-size reply: a result word, then the size.
constexpr WORD BUFFER_SIZE_REPLY_CB = 4;
constexpr DWORD BUFFER_SIZE_TIMEOUT_MS = 1000;
constexpr WORD LOW_BYTE = 0xFF;
// Keeps the low 16 bits of the device handle for the depleted event, so 0x00120034 is reported as
// 0x0034.
constexpr LONG DSP_HANDLE_MASK = 0xFFFF;
// Piece commands carry no end of the block: the firmware sends flags once it runs out.
constexpr DWORD PIECE_END_FLAG = 0;

// Attribute 8 has no range: its range code is never answered.
const VdRawDataAttributeCodes s_attributeCodes = {
    VD_RC_SPM_RAW_TX_ATTR_TYPE_UNKNOWN, VD_RC_SPM_RAW_TX_ATTR_GET_SMALL,   VD_RC_SPM_RAW_TX_ATTR_GET_UNKNOWN,
    VD_RC_SPM_RAW_TX_ATTR_SET_SMALL,    VD_RC_SPM_RAW_TX_ATTR_SET_UNKNOWN, VD_RC_SPM_RAW_TX_ATTR_SET_UNKNOWN};
} // namespace

const VdClassInfo VdSpm1RawDataSender::s_ClassInfo = {"VdSpm1RawDataSender", &VdSpm1RawDataSender::Create,
                                                      &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1RawDataSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1RawDataSender>(pParent);
}

// A buffer size of 0 means that it is not known yet; send requests are refused until a connect has
// fetched it.
VdSpm1RawDataSender::VdSpm1RawDataSender()
    : VdSpmLogicalDevice(VD_SPM1_RAW_DATA_SENDER_FUNCTION), m_cbAllocatedPingPongBufSize(0),
      m_pRawDataTxNext(nullptr), m_cbRawDataTxRemaining(0), m_bGenerateDataEvents(1),
      m_bRequestCurrent(false), m_nCurrentSerial(0)
{
}

const VdClassInfo* VdSpm1RawDataSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1RawDataSender::GetApiDeviceType() const
{
    return ZOR_DEVICE_DATA_RAW_SENDER;
}

ZorRc VdSpm1RawDataSender::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEvents, sizeof(s_apszEvents) / sizeof(s_apszEvents[0]), nEventCode,
                     VD_RC_SPM_RAW_TX_NO_EVENT_TEXT, ppszText);
}

ZorRc VdSpm1RawDataSender::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                             const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, s_apszReasons, VD_RC_SPM_RAW_TX_NO_REASON_TEXT,
                           ppszText);
}

// Ids below ZOR_ATTR_END go to the base class, the rest to the shared sender steps. The get and
// set methods use the same boundary.
ZorRc VdSpm1RawDataSender::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdRawDataSenderAttributeType(nId, pnType, pnSize, pbReadOnly, s_attributeCodes);
}

ZorRc VdSpm1RawDataSender::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdRawDataSenderGetAttribute(m_bGenerateDataEvents, nId, pBuffer, cbBuffer, pcbReturned,
                                       s_attributeCodes);
}

ZorRc VdSpm1RawDataSender::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    return VdRawDataSenderSetAttribute(&m_bGenerateDataEvents, nId, pValue, cbValue, s_attributeCodes);
}

// Handles init and flush first and treats what remains as a send. A send is answered once it has
// been started or queued, without waiting for the notifications that drive its later pieces.
LONG VdSpm1RawDataSender::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    if (nCode == ZORRAWDATA_IO_SENDER_INIT)
    {
        const BYTE nInitOctet = *(static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) +
                                  offsetof(ZorRawDataSenderInitRequest, m_nParam2));
        return VdHdlcCompleteWithResult(
            pIrp, RawDataSenderInit(
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataSenderInitRequest, m_nParam1)), nInitOctet,
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataSenderInitRequest, m_nParam3))));
    }
    if (nCode == ZORRAWDATA_IO_SENDER_FLUSH)
    {
        Flush();
        return VdHdlcCompleteWithResult(pIrp, ZOR_S_OK);
    }
    const DWORD cbData = VdHdlcRequestWord(pIrp, offsetof(ZorFrameSendRequest, m_cbFrame));
    // Tested before any user memory is locked, so an oversized request has nothing to release.
    if (cbData > VD_IOBUFFER_CB)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM_RAW_TX_SEND_TOO_LONG);
    }
    // Without the firmware's buffer size every piece would be empty.
    if (m_cbAllocatedPingPongBufSize == 0)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM_RAW_TX_SEND_NO_BUFFER_SIZE);
    }
    OsaUMD umd = {};
    // An empty block is not locked at all and leaves pData null, so it gets the same refusal as
    // memory that can't be locked.
    const void* pData =
        cbData == 0 ? nullptr
                    : OsaLockUserMemory(&umd,
                                        reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(
                                            pIrp, offsetof(ZorFrameSendRequest, m_nFrameAddress)))),
                                        cbData);
    if (pData == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM_RAW_TX_SEND_BUFFER);
    }
    // The user memory stays locked just across this call, so nothing may use pData after the
    // unlock below.
    const ZorRc rc = StartOrQueueVdIrp(ZORRAWDATA_IO_SEND_DATA,
                                       VdHdlcRequestWord(pIrp, offsetof(ZorFrameSendRequest, m_nTag)), 0,
                                       pData, cbData, 0, 0, 0);
    (void)OsaUnlockUserMemory(&umd);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdSpm1RawDataSender::OnStartVdIrp(int eIrpType, VdIrp* pIrp)
{
    if (pIrp->m_nCode == ZORRAWDATA_IO_SEND_DATA)
    {
        return SendData(pIrp);
    }
    return VdSpmLogicalDevice::OnStartVdIrp(eIrpType, pIrp);
}

bool VdSpm1RawDataSender::StartVdIrpNeedsDriverMutex() const
{
    return true; // the remainder is shared with the notifications, which run under it
}

ZorRc VdSpm1RawDataSender::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                     DWORD cbMask)
{
    // The base class connects first; the firmware is asked for its buffer size only once that has
    // succeeded.
    ZorRc rc = VdSpmLogicalDevice::OnConnect(eInterface, hPipe, nCapacity, pMask, cbMask);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    WORD anReply[2] = {};
    WORD cbReply = 0;
    rc = DspIoControlCall(ZORSPM1_IO_GET_BUFFER_SIZE, nullptr, 0, anReply, sizeof(anReply),
                          BUFFER_SIZE_TIMEOUT_MS, &cbReply);
    // A failed call and a reply of the wrong length give the same result code. The length must be
    // exact because both words are used below.
    if (ZOR_FAILED(rc) || cbReply != BUFFER_SIZE_REPLY_CB)
    {
        return VD_RC_SPM_RAW_TX_CONNECT_REPLY_SIZE;
    }
    // The first word is the firmware's own result. Its low byte becomes the reason of the returned
    // code, so 0x0105 yields reason 5.
    if (anReply[0] != 0)
    {
        return ZorMakeRc(VD_FILE_SPM1_RAW_DATA_SENDER, 31, anReply[0] & LOW_BYTE);
    }
    // Reached only with a complete and successful reply: the words 0 and 256 set the piece limit
    // to 256 octets.
    m_cbAllocatedPingPongBufSize = anReply[1];
    return ZOR_S_OK;
}

// Drops the unsent rest of the current block before the firmware is set up anew. m_bRequestCurrent
// is left alone, so a piece-taken notification still to come finds no rest and ends the request in
// the usual way.
ZorRc VdSpm1RawDataSender::RawDataSenderInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(eDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    {
        VdDriverLockGuard driverGuard; // the notifications change them under it
        m_cbRawDataTxRemaining = 0;
        m_pRawDataTxNext = nullptr;
    }
    const WORD anBlock[] = {static_cast<WORD>(nInitOctet), static_cast<WORD>(nInitWord1), nFormat};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

// Empties path 0 and forgets the current block in one step under the driver mutex. A late
// piece-taken notification then finds m_bRequestCurrent false and is ignored, instead of
// continuing from a request that is gone.
void VdSpm1RawDataSender::Flush()
{
    VdDriverLockGuard driverGuard;
    FlushVdIrpPath(0);
    m_bRequestCurrent = false;
    m_cbRawDataTxRemaining = 0;
    m_pRawDataTxNext = nullptr;
}

// The last call may lead straight back into SendData for the next request. Callers must therefore
// return without touching the transfer members, which may already describe that request.
void VdSpm1RawDataSender::EndCurrentRequest()
{
    // Cleared first: ending starts the next request, which sets them anew.
    m_bRequestCurrent = false;
    m_cbRawDataTxRemaining = 0;
    m_pRawDataTxNext = nullptr;
    UnqueueAndStartNextVdIrp(0, m_nCurrentSerial);
}

// With a buffer of 256 octets, 200 left gives 200; 300 gives 150 and then 150; 600 gives 256, then
// 172 and 172. An odd rest rounds down, so 301 gives 150 and then 151. The buffer size must not be
// 0, or a rest would never shrink.
DWORD VdSpm1RawDataSender::NextPieceSize(DWORD cbLeft) const
{
    const DWORD cbBuffer = m_cbAllocatedPingPongBufSize;
    if (cbLeft <= cbBuffer)
    {
        return cbLeft;
    }
    // Two pieces of half the rest rather than a full one and a short tail.
    return cbLeft < 2 * cbBuffer ? cbLeft / 2 : cbBuffer;
}

// Passes the piece to the parent device, with m_iLocalDevId naming this sender as its source. A
// missing parent counts as a refusal. The caller has to end the request on false, because no
// notification follows a refused piece.
bool VdSpm1RawDataSender::QueuePiece(DWORD nTaskRef, const BYTE* pPiece, DWORD cbPiece)
{
    VdDevice* pHost = GetParent();
    const ZorRc rc = pHost == nullptr
                         ? VD_RC_SPM_RAW_TX_NO_HOST
                         : pHost->StartOrQueueVdIrp(ZORSPM1_IO_SEND_DATA, nTaskRef, 0, pPiece, cbPiece,
                                                    static_cast<DWORD>(m_iLocalDevId), PIECE_END_FLAG, 0);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdSpm1RawDataSender[%d]: the processor refused a piece of %u octets, result = %#X\n",
                  (int)GetInstance(), (unsigned)cbPiece, (unsigned)rc);
        return false;
    }
    return true;
}

// Runs when the request reaches the head of path 0, under the driver mutex that
// StartVdIrpNeedsDriverMutex asks for. The request stays current until a notification, a refusal
// or a flush ends it.
ZorRc VdSpm1RawDataSender::SendData(VdIrp* pIrp)
{
    // The serial is kept so that EndCurrentRequest can name exactly this request when it takes it
    // off the path.
    m_bRequestCurrent = true;
    m_nCurrentSerial = pIrp->m_nSerial;
    const DWORD cbBlock = pIrp->m_cbIoBuffer;
    if (cbBlock > VD_IOBUFFER_CB || m_cbAllocatedPingPongBufSize == 0)
    {
        // A request the send request refuses: it ends at once.
        OSA_TRACE("VdSpm1RawDataSender[%d]: request of %u octets not sent\n", (int)GetInstance(),
                  (unsigned)cbBlock);
        EndCurrentRequest();
        return cbBlock > VD_IOBUFFER_CB ? VD_RC_SPM_RAW_TX_START_TOO_LONG
                                        : VD_RC_SPM_RAW_TX_START_NO_BUFFER_SIZE;
    }
    const DWORD cbPiece = NextPieceSize(cbBlock);
    // A 600-octet block with a 256-octet buffer leaves 344 here, with the next pointer at offset
    // 256. The rest is a signed 16-bit value and must not exceed 32767, so raising VD_IOBUFFER_CB
    // beyond what fits would need a wider member.
    m_cbRawDataTxRemaining = static_cast<int16_t>(cbBlock - cbPiece);
    m_pRawDataTxNext = m_cbRawDataTxRemaining != 0 ? pIrp->m_sqIoBuffer + cbPiece : nullptr;
    if (!QueuePiece(pIrp->m_nFirstWord, pIrp->m_sqIoBuffer, cbPiece))
    {
        // The firmware gets nothing of this block: the request ends, and the sender stops.
        (void)Disable();
        EndCurrentRequest();
    }
    return ZOR_S_OK;
}

ZorRc VdSpm1RawDataSender::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                          const WORD* pWords, DWORD nWords, LONG hDspDevHandle,
                                          DWORD bOddByte)
{
    switch (nCode)
    {
    case VD_SPM1_NOTIFY_DATA_SENT:
        // The event's parameter is the current length of queue 0, which tells the application how
        // many requests are still there.
        return PostEvent(static_cast<LONG>(nTaskRef), EVENT_SENT, static_cast<LONG>(GetVdIrpQueueLength(0)));
    case VD_SPM1_NOTIFY_PATH_ENABLED:
        return PostEvent(static_cast<LONG>(nTaskRef), EVENT_ENABLED, 0);
    case VD_SPM1_NOTIFY_PATH_DISABLED:
        return PostEvent(static_cast<LONG>(nTaskRef), EVENT_DISABLED, 0);
    // Leaves the switch for the code below, which moves the current block on by one piece.
    case VD_SPM1_NOTIFY_PIECE_TAKEN:
        break;
    default:
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    if (!m_bRequestCurrent)
    {
        return ZOR_S_OK; // after a flush: no request is waiting for this piece
    }
    if (m_cbRawDataTxRemaining > 0)
    {
        const DWORD cbPiece = NextPieceSize(static_cast<DWORD>(m_cbRawDataTxRemaining));
        // A refusal in mid-block ends just this request; unlike a refused first piece in SendData,
        // it does not disable the sender.
        if (!QueuePiece(nTaskRef, m_pRawDataTxNext, cbPiece))
        {
            // No notification will come for the refused piece: the request that waits ends.
            EndCurrentRequest();
            return ZOR_S_OK;
        }
        // The position moves only after the piece was accepted. For the 600-octet block, the first
        // notification queues 172 and leaves 172, the second queues the last 172 and leaves 0, and
        // the third ends the request.
        m_cbRawDataTxRemaining = static_cast<int16_t>(m_cbRawDataTxRemaining - static_cast<int16_t>(cbPiece));
        m_pRawDataTxNext = m_cbRawDataTxRemaining != 0 ? m_pRawDataTxNext + cbPiece : nullptr;
        return ZOR_S_OK;
    }
    // Posted before the request ends, so the event precedes whatever the next request causes. It
    // comes once per finished block, not once per piece.
    if (m_bGenerateDataEvents)
    {
        (void)PostEvent(static_cast<LONG>(nTaskRef), EVENT_DEPLETED, hDspDevHandle & DSP_HANDLE_MASK);
    }
    EndCurrentRequest();
    return ZOR_S_OK;
}
