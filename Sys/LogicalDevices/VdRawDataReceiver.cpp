/*
 * Buffers received octets in a FIFO between the host's notifications and the caller's read
 * requests. Connecting creates the FIFO and disconnecting deletes it; in between, OnDeviceNotify
 * stores each block and ReadData takes data out. Event 0 works as a one-shot signal: a stored
 * block posts it and disarms it, and a read that finds the FIFO empty arms it again. Enabling and
 * the init request arm it too. Attribute and request handling falls back to the base class for
 * what this class does not own.
 */
#include "Sys/LogicalDevices/VdRawDataReceiver.h"

#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorRawDataIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"
#include "Sys/LogicalDevices/VdRawDataReceiverRc.h"
#include "Sys/LogicalDevices/VdRawDataShared.h"

namespace
{
// OnIoControl relies on these exact sizes before it reads fields or writes reply words at their
// offsets.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORRAWDATA_IO_RECEIVER_INIT, sizeof(ZorRawDataReceiverInitRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_READ_DATA, sizeof(ZorBufferReadRequest), sizeof(ZorRawDataReadReply)},
};

// The event code is the index, so the order is fixed: 0 is data, 1 overrun, 2 enabled and 3
// disabled. A code of 4 or a negative one yields the no-text result.
const char* const s_apszEvents[] = {
    "Raw Data is available",
    "Raw Data Buffer Overrun. The host is too slow retrieving the data from the Raw Data Receiver",
    "Raw Data Receiver is now enabled.",
    "Raw Data Receiver is now disabled.",
};

// The first reason of a class's own; the receiver has none.
constexpr ZorRc FIRST_CLASS_REASON = 29;

// The attribute and FIFO helpers take their result codes as arguments, so that their failures are
// reported with this receiver's own codes.
const VdRawDataAttributeCodes s_attributeCodes = {
    VD_RC_RAW_RX_ATTR_TYPE_UNKNOWN, VD_RC_RAW_RX_ATTR_BUFFER,    VD_RC_RAW_RX_ATTR_UNKNOWN,
    VD_RC_RAW_RX_SET_ATTR_BUFFER,   VD_RC_RAW_RX_SET_ATTR_RANGE, VD_RC_RAW_RX_SET_ATTR_UNKNOWN};
const VdRawDataFifoCodes s_fifoCodes = {VD_RC_RAW_RX_CONNECT_NO_TIMESLOT, VD_RC_RAW_RX_CONNECT_FIFO_TOO_LARGE,
                                        VD_RC_RAW_RX_CONNECT_NO_MEMORY, VD_RC_RAW_RX_READ_NO_FIFO};
} // namespace

const VdClassInfo VdRawDataReceiver::s_ClassInfo = {"VdRawDataReceiver", &VdRawDataReceiver::Create,
                                                    &VdLogicalDeviceRawData::s_ClassInfo, 0};

VdDevice* VdRawDataReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdRawDataReceiver>(pParent);
}

// The two FIFO defaults describe the same size: 256 frames of 16 octets are 4096 octets per time
// slot. Event 0 starts allowed and armed, so the first stored block can post it.
VdRawDataReceiver::VdRawDataReceiver()
    : m_sqRawDataRxFrame(), m_coLostRawDataBlocks(0), m_nRawDataBlockSequence(0), m_dataFifo(nullptr),
      m_bRawDataEventArmed(1), m_coFifoMaxFramesPerTimeslot(256), m_coFifoMaxOctetsPerTimeslot(4096),
      m_bGenerateDataEvents(1), m_coLostEvents(0)
{
    m_eInterface = VD_LOGICAL_INTERFACE_INPUT;
}

VdRawDataReceiver::~VdRawDataReceiver()
{
    // The pointer is null when the device was never connected or has been disconnected, and
    // deleting null does nothing.
    delete m_dataFifo;
}

const VdClassInfo* VdRawDataReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdRawDataReceiver::GetApiDeviceType() const
{
    return ZOR_DEVICE_DATA_RAW_RECEIVER;
}

ZorRc VdRawDataReceiver::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return VdRawDataEventText(s_apszEvents, nEventCode, ppszText, VD_RC_RAW_RX_NO_EVENT_TEXT);
}

ZorRc VdRawDataReceiver::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                           const char** ppszText)
{
    // Reason 28 still gets its text from the base class; 29 and above have none here.
    if (ZorRcGetReason(rcReason) >= FIRST_CLASS_REASON)
    {
        return VD_RC_RAW_RX_NO_REASON_TEXT;
    }
    return VdLogicalDeviceRawData::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

ZorRc VdRawDataReceiver::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // The three attribute methods split the ids alike: those below ZOR_ATTR_END go to the base
    // class, the rest to the receiver's helpers.
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdRawDataReceiverAttributeType(nId, pnType, pnSize, pbReadOnly, s_attributeCodes);
}

ZorRc VdRawDataReceiver::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdRawDataReceiverGetAttribute(Settings(), nId, pBuffer, cbBuffer, pcbReturned, s_attributeCodes);
}

ZorRc VdRawDataReceiver::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDeviceRawData::SetAttributeValue(nId, pValue, cbValue);
    }
    return VdRawDataReceiverSetAttribute(Settings(), nId, pValue, cbValue, s_attributeCodes);
}

VdRawDataReceiverSettings VdRawDataReceiver::Settings()
{
    // The pointers lead to this object's members, so a helper that sets an attribute changes them
    // directly. A new FIFO size matters only when OnConnect next creates a FIFO; an existing one
    // keeps its size.
    return {&m_coFifoMaxFramesPerTimeslot, &m_coFifoMaxOctetsPerTimeslot, &m_bGenerateDataEvents};
}

LONG VdRawDataReceiver::OnIoControl(OsaIrp* pIrp)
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
    if (nCode == ZORRAWDATA_IO_RECEIVER_INIT)
    {
        const BYTE nInitOctet = *(static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) +
                                  offsetof(ZorRawDataReceiverInitRequest, m_nParam2));
        return VdHdlcCompleteWithResult(
            pIrp, RawDataReceiverInit(
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam1)), nInitOctet,
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam3)),
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam4))));
    }
    // Only the read request gets this far, since the table has two codes and the init request has
    // returned.
    const DWORD cbBuffer = VdHdlcRequestWord(pIrp, offsetof(ZorBufferReadRequest, m_cbBuffer));
    OsaUMD umd = {};
    // The caller's address arrives as a 32-bit word and is widened through uintptr_t to form a
    // pointer. Locking comes before the read, so a buffer that cannot be locked fails the request
    // without taking octets out of the FIFO.
    BYTE* pBuffer =
        static_cast<BYTE*>(OsaLockUserMemory(&umd,
                                             reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(
                                                 pIrp, offsetof(ZorBufferReadRequest, m_nBufferAddress)))),
                                             cbBuffer));
    if (pBuffer == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_RAW_RX_READ_BUFFER);
    }
    // Zeroed so that the reply words are defined even if the read fails before setting them.
    DWORD cbOctets = 0;
    DWORD bEndOfBlock = 0;
    const ZorRc rc = ReadData(pBuffer, cbBuffer, &cbOctets, &bEndOfBlock);
    (void)OsaUnlockUserMemory(&umd);
    // Both words are put whatever the result, and before the completion, which ends the request.
    VdHdlcPutReplyWord(pIrp, offsetof(ZorRawDataReadReply, m_nFirst), cbOctets);
    VdHdlcPutReplyWord(pIrp, offsetof(ZorRawDataReadReply, m_nSecond), bEndOfBlock);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdRawDataReceiver::OnEnable()
{
    // Armed here because event 0 may have been posted before a disable and never followed by an
    // empty read; without this, the first block after enabling would go unannounced.
    m_bRawDataEventArmed = 1;
    if (m_dataFifo != nullptr)
    {
        (void)m_dataFifo->Reset();
    }
    return ZOR_S_OK;
}

ZorRc VdRawDataReceiver::OnInit()
{
    return VdLogicalDeviceRawData::OnInit();
}

ZorRc VdRawDataReceiver::OnConnect(LONG eInterface, DWORD /*hPipe*/, LONG nCapacity, const BYTE* pMask,
                                   DWORD cbMask)
{
    // Only the direction set in the constructor is accepted.
    if (eInterface != m_eInterface)
    {
        return VD_RC_RAW_RX_CONNECT_INTERFACE;
    }
    // Connecting again without a disconnect keeps the existing FIFO and its blocks and only
    // refreshes the map.
    if (m_dataFifo == nullptr)
    {
        const ZorRc rc = VdRawDataCreateFifo(nCapacity, m_coFifoMaxFramesPerTimeslot,
                                             m_coFifoMaxOctetsPerTimeslot, &m_dataFifo, s_fifoCodes);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    // Copied only once a FIFO exists, so a refused connection leaves the old map in place.
    VdRawDataCopyMap(m_sqTimeslotMap, pMask, cbMask);
    return ZOR_S_OK;
}

ZorRc VdRawDataReceiver::OnDisconnect(LONG /*eInterface*/, DWORD /*hPipe*/, LONG /*nCapacity*/,
                                      const BYTE* /*pMask*/, DWORD /*cbMask*/)
{
    // Blocks not yet read are discarded. The null pointer makes StoreBlock ignore late data, and
    // lets the next connection create a FIFO from the current attributes.
    delete m_dataFifo;
    m_dataFifo = nullptr;
    return ZOR_S_OK;
}

ZorRc VdRawDataReceiver::RawDataReceiverInit(DWORD /*eDataFormat*/, DWORD /*nInitOctet*/,
                                             DWORD /*nInitWord1*/, DWORD /*nInitWord2*/)
{
    // Allows the next stored block to post event 0 even if no read has emptied the FIFO since the
    // last one.
    ArmDataEvent();
    return ZOR_S_OK;
}

ZorRc VdRawDataReceiver::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                        const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 5 give 0x100000005.
    const uint64_t nTimeStamp = (static_cast<uint64_t>(nTimeHigh) << 32) | nTimeLow;
    if (nCode == VD_RAW_DATA_NOTIFY_DATA)
    {
        if (nWords == 0 || pWords == nullptr)
        {
            // A notification without octets marks the block stored before it; only the low byte
            // counts, so a reference of 0x1203 gives status 3.
            MarkNewestBlock(nTaskRef & 0xFFu);
            return ZOR_S_OK;
        }
        // nWords serves as an octet count here: of 5000 octets the first 4096 are kept and the
        // other 904 dropped.
        const DWORD cbOctets = nWords < VD_RAW_DATA_RX_BLOCK_CB ? nWords : VD_RAW_DATA_RX_BLOCK_CB;
        memcpy(m_sqRawDataRxFrame, pWords, cbOctets);
        StoreBlock(nTimeStamp, m_sqRawDataRxFrame, cbOctets);
        return ZOR_S_OK;
    }
    if (nCode == VD_RAW_DATA_NOTIFY_OVERRUN)
    {
        // The receiver keeps no caller's tag: the event's first parameter is 0.
        return PostEventAt(nTimeStamp, 0, VD_RAW_RX_EVENT_OVERRUN, 0);
    }
    return VdLogicalDeviceRawData::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
}

void VdRawDataReceiver::StoreBlock(uint64_t nTimeStamp, const BYTE* pOctets, DWORD cbOctets)
{
    if (m_dataFifo == nullptr)
    {
        return; // not connected: nothing is stored
    }
    // A full FIFO refuses only the new block; the blocks stored stay for the reader.
    if (!m_dataFifo->Insert(nTimeStamp, 0, m_nRawDataBlockSequence, pOctets, cbOctets))
    {
        // The sequence number does not advance for a refused block, so stored blocks stay
        // consecutively numbered. The overrun event carries the running total instead: the third
        // loss posts 3, while an overrun reported by the host posts 0.
        ++m_coLostRawDataBlocks;
        OSA_TRACE("VdRawDataReceiver[%d]: block %u lost, %u lost\n", (int)GetInstance(),
                  (unsigned)m_nRawDataBlockSequence, (unsigned)m_coLostRawDataBlocks);
        (void)PostEventAt(nTimeStamp, 0, VD_RAW_RX_EVENT_OVERRUN, static_cast<LONG>(m_coLostRawDataBlocks));
        return;
    }
    ++m_nRawDataBlockSequence;
    // The block is stored before its event, so that a reader woken by it finds it.
    if (m_bGenerateDataEvents && m_bRawDataEventArmed)
    {
        // Disarmed before posting, because a reader woken by the event may empty the FIFO and
        // re-arm at once; clearing the flag afterwards would undo that. Further blocks stay silent
        // until then, so ten blocks in a row cause one event.
        m_bRawDataEventArmed = 0;
        if (ZOR_FAILED(PostEventAt(nTimeStamp, 0, VD_RAW_RX_EVENT_DATA, 0)))
        {
            ++m_coLostEvents;
            OSA_TRACE("VdRawDataReceiver[%d]: event queue full, block kept\n", (int)GetInstance());
            m_bRawDataEventArmed = 1; // the next block tries again
        }
    }
}

void VdRawDataReceiver::MarkNewestBlock(DWORD nStatus)
{
    if (nStatus == 0)
    {
        return; // neither octets nor a mark
    }
    // The null test comes first, so a status that arrives while disconnected is only traced.
    if (m_dataFifo == nullptr || !m_dataFifo->SetNewestStatus(nStatus))
    {
        OSA_TRACE("VdRawDataReceiver[%d]: status %u without a stored block dropped\n", (int)GetInstance(),
                  (unsigned)nStatus);
    }
}

// Arming grants one further event 0, not one per call: arming twice has the same effect as arming
// once.
void VdRawDataReceiver::ArmDataEvent()
{
    OsaLockGuard guard(&m_accessToReceiver);
    m_bRawDataEventArmed = 1;
}

ZorRc VdRawDataReceiver::ReadData(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock)
{
    // The FIFO may be null here when the device is not connected; s_fifoCodes supplies the result
    // for that case.
    const ZorRc rc = VdRawDataReadFifo(m_dataFifo, pBuffer, cbBuffer, pcbOctets, pbEndOfBlock, s_fifoCodes);
    // A caller should read until it gets ZOR_S_FALSE. If it stops earlier, the event stays
    // disarmed and later blocks are stored without notice.
    if (rc == ZOR_S_FALSE)
    {
        ArmDataEvent(); // only a read that finds the FIFO empty re-arms event 0
    }
    return rc;
}
