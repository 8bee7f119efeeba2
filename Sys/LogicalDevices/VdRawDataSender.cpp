/*
 * Feeds application send requests through a byte ring to the parent host in packets of whole
 * time-slot units. OnIoControl checks a request and queues it on path 0; SendData starts it, fills
 * the ring and hands over the first packet. Each later packet is driven by the host's notification
 * in OnDeviceNotify, which refills the ring from the rest of the request and ends the request once
 * nothing is left outside the ring. The ring and packet buffer exist between OnConnect and
 * OnDisconnect, and a null ring means not connected. Requests and notifications share the members
 * describing the current request.
 */
#include "Sys/LogicalDevices/VdRawDataSender.h"

#include <new>
#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorRawDataIoctl.h>
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdIrp.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"
#include "Sys/DeviceCore/VdRingBuf.h"
#include "Sys/LogicalDevices/VdRawDataSenderRc.h"
#include "Sys/LogicalDevices/VdRawDataShared.h"

namespace
{
// Input and reply sizes must match these exactly. A code without an entry goes to the base class,
// so a new request needs a row here as well as a branch in OnIoControl.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORRAWDATA_IO_SENDER_INIT, sizeof(ZorRawDataSenderInitRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_SEND_DATA, sizeof(ZorFrameSendRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_SENDER_FLUSH, sizeof(ZorHandleRequest), sizeof(ZorResultReply)},
};

// The order is fixed by the event codes: positions 0 and 1 are VD_RAW_TX_EVENT_SENT and
// VD_RAW_TX_EVENT_DEPLETED, the two this class posts.
const char* const s_apszEvents[] = {
    "Raw Data completely sent. Now sending flags.",
    "Raw Data Sender buffer depleted. Now accepting more data.",
    "Raw Data Sender is now enabled.",
    "Raw Data Sender is now disabled.",
    "Raw Data Buffer Underrun. The host is too slow supplying data to be sent to the Raw Data Sender",
};

// Attribute 8 has no range: its range code is never answered.
const VdRawDataAttributeCodes s_attributeCodes = {
    VD_RC_RAW_TX_ATTR_TYPE_UNKNOWN, VD_RC_RAW_TX_ATTR_BUFFER,      VD_RC_RAW_TX_ATTR_UNKNOWN,
    VD_RC_RAW_TX_SET_ATTR_BUFFER,   VD_RC_RAW_TX_SET_ATTR_UNKNOWN, VD_RC_RAW_TX_SET_ATTR_UNKNOWN};
} // namespace

const VdClassInfo VdRawDataSender::s_ClassInfo = {"VdRawDataSender", &VdRawDataSender::Create,
                                                  &VdLogicalDeviceRawData::s_ClassInfo, 0};

VdDevice* VdRawDataSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdRawDataSender>(pParent);
}

VdRawDataSender::VdRawDataSender()
    : m_cbRawDataTxBuffer(0), m_pRawDataTxNext(nullptr), m_cbRawDataTxRemaining(0), m_cbTimeSlots(0),
      m_bGenerateDataEvents(1), m_ringbuf(nullptr), m_data(nullptr), m_bRequestCurrent(false),
      m_nCurrentSerial(0)
{
    m_eInterface = VD_LOGICAL_INTERFACE_OUTPUT;
}

VdRawDataSender::~VdRawDataSender()
{
    FreeBuffers();
}

const VdClassInfo* VdRawDataSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdRawDataSender::GetApiDeviceType() const
{
    return ZOR_DEVICE_DATA_RAW_SENDER;
}

ZorRc VdRawDataSender::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return VdRawDataEventText(s_apszEvents, nEventCode, ppszText, VD_RC_RAW_TX_NO_EVENT_TEXT);
}

// Reasons 29 and 30 are the sender's own and are answered here. Anything above 30 fails and leaves
// *ppszText untouched; anything below 29 is a common reason that the base class translates.
ZorRc VdRawDataSender::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                         const char** ppszText)
{
    const ZorRc nReason = ZorRcGetReason(rcReason);
    if (nReason == VD_RAW_TX_REASON_QUEUE_FULL)
    {
        *ppszText = "Transmitter queue is full";
        return ZOR_S_OK;
    }
    if (nReason == VD_RAW_TX_REASON_TOO_LONG)
    {
        *ppszText = "Data buffer too long";
        return ZOR_S_OK;
    }
    if (nReason > VD_RAW_TX_REASON_TOO_LONG)
    {
        return VD_RC_RAW_TX_NO_REASON_TEXT;
    }
    return VdLogicalDeviceRawData::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

ZorRc VdRawDataSender::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // Ids below ZOR_ATTR_END are common to the devices and go to the base class; the rest are
    // looked up in the sender's own table. The get and set methods split the ids in the same way.
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdRawDataSenderAttributeType(nId, pnType, pnSize, pbReadOnly, s_attributeCodes);
}

ZorRc VdRawDataSender::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdRawDataSenderGetAttribute(m_bGenerateDataEvents, nId, pBuffer, cbBuffer, pcbReturned,
                                       s_attributeCodes);
}

ZorRc VdRawDataSender::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::SetAttributeValue(nId, pValue, cbValue);
    }
    return VdRawDataSenderSetAttribute(&m_bGenerateDataEvents, nId, pValue, cbValue, s_attributeCodes);
}

LONG VdRawDataSender::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    const VdHdlcRequestSizes* pSizes = VdHdlcFindRequest(s_aRequestSizes, nCode);
    if (pSizes == nullptr)
    {
        return VdLogicalDeviceRawData::OnIoControl(pIrp);
    }
    if (!VdHdlcHasExactSizes(pIrp, *pSizes))
    {
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    // Init, sending and flushing never meet the host's notifications on the current request.
    VdDriverLockGuard driverGuard;
    if (nCode == ZORRAWDATA_IO_SENDER_INIT)
    {
        // The second parameter is read as a single octet, the other two as whole words.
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
    // The length is checked before the caller's memory is locked, so neither an empty nor an
    // oversized request reaches the lock or the queue.
    const DWORD cbData = VdHdlcRequestWord(pIrp, offsetof(ZorFrameSendRequest, m_cbFrame));
    if (cbData == 0)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_RAW_TX_SEND_EMPTY);
    }
    if (cbData > VD_IOBUFFER_CB)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_RAW_TX_SEND_TOO_LONG);
    }
    OsaUMD umd = {};
    const void* pData = OsaLockUserMemory(&umd,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(
                                              pIrp, offsetof(ZorFrameSendRequest, m_nFrameAddress)))),
                                          cbData);
    if (pData == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_RAW_TX_SEND_BUFFER);
    }
    // The lock is released as soon as this call returns, even if the request is still queued. That
    // works because SendData later reads the request's own m_sqIoBuffer, not the caller's memory.
    const ZorRc rc = StartOrQueueVdIrp(ZORRAWDATA_IO_SEND_DATA,
                                       VdHdlcRequestWord(pIrp, offsetof(ZorFrameSendRequest, m_nTag)), 0,
                                       pData, cbData, 0, 0, 0);
    (void)OsaUnlockUserMemory(&umd);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdRawDataSender::OnEnable()
{
    // Octets left from before, such as a remainder shorter than one unit, must not precede the
    // first data after enabling. Without a connection there is no ring to clear.
    if (m_ringbuf != nullptr)
    {
        m_ringbuf->Clear();
    }
    return ZOR_S_OK;
}

ZorRc VdRawDataSender::OnStartVdIrp(int eIrpType, VdIrp* pIrp)
{
    if (pIrp->m_nCode == ZORRAWDATA_IO_SEND_DATA)
    {
        return SendData(pIrp);
    }
    return VdLogicalDeviceRawData::OnStartVdIrp(eIrpType, pIrp);
}

// A start runs SendData, which changes the ring and the current-request members that
// OnDeviceNotify also uses.
bool VdRawDataSender::StartVdIrpNeedsDriverMutex() const
{
    return true;
}

// Counts the time slots, asks the host for its packet size and allocates a ring and a packet
// buffer of that size. The members are set to the new buffers only when both exist, so a failed
// connect leaves m_ringbuf and m_data null and can be tried again.
ZorRc VdRawDataSender::OnConnect(LONG eInterface, DWORD /*hPipe*/, LONG /*nCapacity*/, const BYTE* pMask,
                                 DWORD cbMask)
{
    if (eInterface != m_eInterface)
    {
        return VD_RC_RAW_TX_CONNECT_INTERFACE;
    }
    if (m_data != nullptr)
    {
        return ZOR_S_OK; // connected before: the first time-slot count and buffers stay
    }
    VdRawDataCopyMap(m_sqTimeslotMap, pMask, cbMask);
    m_cbTimeSlots = 0;
    // Each nonzero octet of the map is one time slot, whatever its value: a map with 30 nonzero
    // octets gives units of 30 octets.
    for (BYTE bSlot : m_sqTimeslotMap)
    {
        m_cbTimeSlots += bSlot != 0 ? 1 : 0;
    }
    m_cbRawDataTxBuffer = 0;
    if (m_cbTimeSlots == 0)
    {
        return VD_RC_RAW_TX_CONNECT_NO_TIMESLOT; // no unit to send in
    }
    VdDevice* pHost = GetParent();
    DWORD cbPacket = 0;
    DWORD cbReturned = 0;
    const ZorRc rc = pHost == nullptr ? VD_RC_RAW_TX_CONNECT_PACKET_SIZE_CB
                                      : pHost->GetAttributeValue(VD_RAW_DATA_HOST_ATTR_PACKET_SIZE, &cbPacket,
                                                                 sizeof(cbPacket), &cbReturned);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The call can succeed and still return another size; cbPacket would then not hold a complete
    // value.
    if (cbReturned != sizeof(cbPacket))
    {
        return VD_RC_RAW_TX_CONNECT_PACKET_SIZE_CB;
    }
    // A packet must hold at least one octet for every time slot; a size that is not a whole
    // multiple of the count only leaves the rest of each packet unused.
    if (cbPacket < m_cbTimeSlots)
    {
        return VD_RC_RAW_TX_CONNECT_PACKET_TOO_SMALL;
    }
    VdRingBuf* pRing = new (std::nothrow) VdRingBuf(cbPacket);
    // A ring whose storage could not be allocated stores nothing: one octet tells.
    const BYTE bProbe = 0;
    if (pRing == nullptr || pRing->Put(&bProbe, 1) != 1)
    {
        delete pRing;
        return VD_RC_RAW_TX_CONNECT_NO_RING;
    }
    // Removes the probe octet, which would otherwise go out ahead of the first request's data.
    pRing->Clear();
    m_data = new (std::nothrow) BYTE[cbPacket];
    if (m_data == nullptr)
    {
        delete pRing;
        return VD_RC_RAW_TX_CONNECT_NO_BUFFER;
    }
    m_ringbuf = pRing;
    m_cbRawDataTxBuffer = cbPacket;
    return ZOR_S_OK;
}

ZorRc VdRawDataSender::OnDisconnect(LONG /*eInterface*/, DWORD /*hPipe*/, LONG /*nCapacity*/,
                                    const BYTE* /*pMask*/, DWORD /*cbMask*/)
{
    FreeBuffers();
    return ZOR_S_OK;
}

// Shared by the destructor and OnDisconnect. Setting both pointers to null lets it run twice, lets
// OnConnect allocate again, and makes SendData and OnDeviceNotify see the sender as not connected.
void VdRawDataSender::FreeBuffers()
{
    delete m_ringbuf;
    m_ringbuf = nullptr;
    delete[] m_data;
    m_data = nullptr;
}

// The parameters have no effect. The unsent rest of the current request is dropped, but the
// request stays current: the next packet notification finds nothing remaining and ends it.
ZorRc VdRawDataSender::RawDataSenderInit(DWORD /*eDataFormat*/, DWORD /*nInitOctet*/, DWORD /*nInitWord1*/)
{
    m_cbRawDataTxRemaining = 0;
    m_pRawDataTxNext = nullptr;
    return ZOR_S_OK;
}

void VdRawDataSender::Flush()
{
    FlushVdIrpPath(0);
    // A notification for a packet handed over before the flush can still arrive; with this flag
    // false, OnDeviceNotify ignores it instead of ending a request that is gone.
    m_bRequestCurrent = false;
    m_cbRawDataTxRemaining = 0;
    m_pRawDataTxNext = nullptr;
}

// Ends the request named by m_nCurrentSerial. Since the next one may start inside this call,
// m_bRequestCurrent can be true again on return and the other members may describe that new
// request.
void VdRawDataSender::EndCurrentRequest()
{
    // Cleared first: ending starts the next request, which sets them anew.
    m_bRequestCurrent = false;
    m_cbRawDataTxRemaining = 0;
    m_pRawDataTxNext = nullptr;
    UnqueueAndStartNextVdIrp(0, m_nCurrentSerial);
}

// Takes as many whole units from the ring as fit in one packet: with 30 time slots and a packet
// size of 256, at most 240 octets. Callers must have checked that the ring exists. Octets of a
// refused packet have already left the ring and are not put back.
bool VdRawDataSender::HandNextPacket(DWORD nTaskRef, DWORD* pcbHanded)
{
    *pcbHanded = m_ringbuf->GetAligned(m_data, m_cbRawDataTxBuffer, static_cast<LONG>(m_cbTimeSlots));
    if (*pcbHanded == 0)
    {
        return true;
    }
    VdDevice* pHost = GetParent();
    const ZorRc rc = pHost == nullptr
                         ? VD_RC_RAW_TX_TAKEN_NO_RING
                         : pHost->StartOrQueueVdIrp(ZORRAWDATA_IO_SEND_DATA, nTaskRef, 0, m_data, *pcbHanded,
                                                    static_cast<DWORD>(m_iLocalDevId),
                                                    static_cast<DWORD>(GetInstance()), 0);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdRawDataSender[%d]: the host refused a packet of %u octets, result = %#X\n",
                  (int)GetInstance(), (unsigned)*pcbHanded, (unsigned)rc);
        return false;
    }
    return true;
}

ZorRc VdRawDataSender::SendData(VdIrp* pIrp)
{
    // Set before the first check, because every early end below goes through EndCurrentRequest,
    // which needs this request's serial.
    m_bRequestCurrent = true;
    m_nCurrentSerial = pIrp->m_nSerial;
    const DWORD nTag = pIrp->m_nFirstWord;
    if (pIrp->m_cbIoBuffer > VD_IOBUFFER_CB || m_ringbuf == nullptr)
    {
        // Not connected, or a request the send request refuses: it ends at once.
        OSA_TRACE("VdRawDataSender[%d]: request of %u octets not sent\n", (int)GetInstance(),
                  (unsigned)pIrp->m_cbIoBuffer);
        EndCurrentRequest();
        return m_ringbuf == nullptr ? VD_RC_RAW_TX_START_NOT_CONNECTED : VD_RC_RAW_TX_START_TOO_LONG;
    }
    // The ring takes what fits and the rest stays in the request's buffer. For 1000 octets, an
    // empty ring of 256 and 2 time slots, 256 go in and are handed over, and 744 remain. The next
    // three notifications put in 256, 256 and 232, and the last of them ends the request.
    const DWORD cbPut = m_ringbuf->Put(pIrp->m_sqIoBuffer, pIrp->m_cbIoBuffer);
    m_cbRawDataTxRemaining = pIrp->m_cbIoBuffer - cbPut;
    m_pRawDataTxNext = m_cbRawDataTxRemaining != 0 ? pIrp->m_sqIoBuffer + cbPut : nullptr;
    DWORD cbHanded = 0;
    if (!HandNextPacket(nTag, &cbHanded))
    {
        // The host takes nothing of this request: it ends, and the sender stops.
        (void)Disable();
        EndCurrentRequest();
        return ZOR_S_OK;
    }
    // With 30 time slots, a request of 20 octets on an empty ring hands over nothing and ends
    // here. A second request of 20 makes 40 in the ring: 30 are handed over and 10 stay.
    if (cbHanded == 0)
    {
        // Less than one unit: no packet notification will come for this request, so it ends
        // now and its octets wait in the ring for the next one.
        if (m_bGenerateDataEvents)
        {
            (void)PostEvent(static_cast<LONG>(nTag), VD_RAW_TX_EVENT_DEPLETED, 0);
        }
        EndCurrentRequest();
    }
    return ZOR_S_OK;
}

ZorRc VdRawDataSender::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                      const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // The event carries the number of requests on path 0, so the application can see whether more
    // are queued.
    if (nCode == VD_RAW_DATA_NOTIFY_EMPTY)
    {
        return PostEvent(static_cast<LONG>(nTaskRef), VD_RAW_TX_EVENT_SENT,
                         static_cast<LONG>(GetVdIrpQueueLength(0)));
    }
    if (nCode != VD_RAW_DATA_NOTIFY_TAKEN)
    {
        return VdLogicalDeviceRawData::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                      hDspDevHandle, bOddByte);
    }
    if (m_ringbuf == nullptr)
    {
        return VD_RC_RAW_TX_TAKEN_NO_RING;
    }
    if (!m_bRequestCurrent)
    {
        return ZOR_S_OK; // after a flush: no request is waiting for this packet
    }
    // Refilling comes before the next packet is taken, so that packet can be as full as the
    // remaining data allows.
    if (m_cbRawDataTxRemaining != 0)
    {
        const DWORD cbPut = m_ringbuf->Put(m_pRawDataTxNext, m_cbRawDataTxRemaining);
        m_cbRawDataTxRemaining -= cbPut;
        m_pRawDataTxNext = m_cbRawDataTxRemaining != 0 ? m_pRawDataTxNext + cbPut : nullptr;
    }
    // Kept in a local because EndCurrentRequest may start the next request, which sets
    // m_cbRawDataTxRemaining anew. The request ends when its last octets are in the ring, possibly
    // before the host has them; a following request then adds its octets behind them.
    const bool bEnded = m_cbRawDataTxRemaining == 0;
    if (bEnded)
    {
        if (m_bGenerateDataEvents)
        {
            (void)PostEvent(static_cast<LONG>(nTaskRef), VD_RAW_TX_EVENT_DEPLETED,
                            static_cast<LONG>(hDspDevHandle & 0xFFFF));
        }
        EndCurrentRequest();
    }
    DWORD cbHanded = 0;
    // If the request had already ended above, a current request here is the next one, which
    // SendData has started with a packet of its own, so a refusal must not end it. Only a request
    // that still has octets waiting is ended.
    if (!HandNextPacket(nTaskRef, &cbHanded) && !bEnded && m_bRequestCurrent)
    {
        // No notification will come for the refused packet: the request that waits for one ends.
        EndCurrentRequest();
    }
    return ZOR_S_OK;
}
