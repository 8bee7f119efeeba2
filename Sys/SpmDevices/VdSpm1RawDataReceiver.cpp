/*
 * Unpacks the words of firmware data notifications into octets, keeps them as blocks in a frame
 * FIFO and copies them out for read requests. OnDeviceNotify feeds StoreBlock or MarkNewestBlock
 * on the firmware's side, while ReadData drains the FIFO on the application's side. The FIFO lives
 * from connect to disconnect, and blocks that arrive without it are dropped. Both sides share
 * m_bRawDataEventArmed, which holds back further data events until a read finds the FIFO empty.
 * Init selects the data format, which decides where the data starts in a notification.
 */
#include "Sys/SpmDevices/VdSpm1RawDataReceiver.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorRawDataIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/LogicalDevices/VdRawDataShared.h"
#include "Sys/SpmDevices/VdSpm1RawDataRc.h"

namespace
{
// Each row holds a request code, the size of its request structure and the size of its reply.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORRAWDATA_IO_RECEIVER_INIT, sizeof(ZorRawDataReceiverInitRequest), sizeof(ZorResultReply)},
    {ZORRAWDATA_IO_READ_DATA, sizeof(ZorBufferReadRequest), sizeof(ZorRawDataReadReply)},
};

// The order must match the EVENT_ constants below, since an event code selects its text by
// position.
const char* const s_apszEvents[] = {
    "Raw Data is available",
    "Raw Data Buffer Overrun. The host is too slow retrieving the data from the Raw Data Receiver",
    "Raw Data Receiver is now enabled.",
    "Raw Data Receiver is now disabled.",
};

constexpr LONG EVENT_DATA = 0;
constexpr LONG EVENT_OVERRUN = 1;
constexpr LONG EVENT_ENABLED = 2;
constexpr LONG EVENT_DISABLED = 3;

// Data format 1 puts the first data octet into word 0's high byte; the others start at word 1.
constexpr DWORD DATA_FORMAT_ONE_HEADER_OCTET = 1;
constexpr WORD STATUS_MASK = 0xFF;

const VdRawDataAttributeCodes s_attributeCodes = {
    VD_RC_SPM_RAW_RX_ATTR_TYPE_UNKNOWN, VD_RC_SPM_RAW_RX_ATTR_GET_SMALL, VD_RC_SPM_RAW_RX_ATTR_GET_UNKNOWN,
    VD_RC_SPM_RAW_RX_ATTR_SET_SMALL,    VD_RC_SPM_RAW_RX_ATTR_SET_RANGE, VD_RC_SPM_RAW_RX_ATTR_SET_UNKNOWN};
const VdRawDataFifoCodes s_fifoCodes = {VD_RC_SPM_RAW_RX_CONNECT_NO_TIMESLOT,
                                        VD_RC_SPM_RAW_RX_CONNECT_FIFO_TOO_LARGE,
                                        VD_RC_SPM_RAW_RX_CONNECT_NO_MEMORY, VD_RC_SPM_RAW_RX_READ_NO_FIFO};
} // namespace

const VdClassInfo VdSpm1RawDataReceiver::s_ClassInfo = {
    "VdSpm1RawDataReceiver", &VdSpm1RawDataReceiver::Create, &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1RawDataReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1RawDataReceiver>(pParent);
}

// The data events start switched on and armed. Format 0 stands until an init stores another, so
// notifications are unpacked with a two-octet header until then.
VdSpm1RawDataReceiver::VdSpm1RawDataReceiver()
    : VdSpmLogicalDevice(VD_SPM1_RAW_DATA_RECEIVER_FUNCTION), m_sqRawDataRxFrame(), m_coLostRawDataBlocks(0),
      m_nRawDataBlockSequence(0), m_dataFifo(nullptr), m_bRawDataEventArmed(1),
      m_coFifoMaxFramesPerTimeslot(256), m_coFifoMaxOctetsPerTimeslot(4096), m_bGenerateDataEvents(1),
      m_eRawDataFormat(0), m_coLostEvents(0)
{
}

// Covers destruction while still connected; after a disconnect the pointer is null and the delete
// does nothing.
VdSpm1RawDataReceiver::~VdSpm1RawDataReceiver()
{
    delete m_dataFifo;
}

const VdClassInfo* VdSpm1RawDataReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1RawDataReceiver::GetApiDeviceType() const
{
    return ZOR_DEVICE_DATA_RAW_RECEIVER;
}

ZorRc VdSpm1RawDataReceiver::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return VdRawDataEventText(s_apszEvents, nEventCode, ppszText, VD_RC_SPM_RAW_RX_NO_EVENT_TEXT);
}

ZorRc VdSpm1RawDataReceiver::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                               const char** ppszText)
{
    if (ZorRcGetReason(rcReason) >= ZOR_RC_FIRST_CLASS_REASON)
    {
        return VD_RC_SPM_RAW_RX_NO_REASON_TEXT; // the receiver has no reasons of its own
    }
    return VdSpmLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

// Ids below ZOR_ATTR_END belong to the base class and the rest to the shared raw data steps. The
// get and set methods split at the same boundary, so the three must change together.
ZorRc VdSpm1RawDataReceiver::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdRawDataReceiverAttributeType(nId, pnType, pnSize, pbReadOnly, s_attributeCodes);
}

ZorRc VdSpm1RawDataReceiver::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdRawDataReceiverGetAttribute(Settings(), nId, pBuffer, cbBuffer, pcbReturned, s_attributeCodes);
}

ZorRc VdSpm1RawDataReceiver::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdSpmLogicalDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    return VdRawDataReceiverSetAttribute(Settings(), nId, pValue, cbValue, s_attributeCodes);
}

// Hands out the addresses of the members, not their values, so that a set request writes straight
// into this object.
VdRawDataReceiverSettings VdSpm1RawDataReceiver::Settings()
{
    return {&m_coFifoMaxFramesPerTimeslot, &m_coFifoMaxOctetsPerTimeslot, &m_bGenerateDataEvents};
}

LONG VdSpm1RawDataReceiver::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    // What is not an init is handled as a read below, so a new row in s_aRequestSizes needs a
    // branch of its own here.
    if (OsaIrpGetIoControlCode(pIrp) == ZORRAWDATA_IO_RECEIVER_INIT)
    {
        // This parameter is fetched as a single octet, unlike its neighbours, which are read as
        // whole words.
        const BYTE nInitOctet = *(static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) +
                                  offsetof(ZorRawDataReceiverInitRequest, m_nParam2));
        return VdHdlcCompleteWithResult(
            pIrp, RawDataReceiverInit(
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam1)), nInitOctet,
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam3)),
                      VdHdlcRequestWord(pIrp, offsetof(ZorRawDataReceiverInitRequest, m_nParam4))));
    }
    const DWORD cbBuffer = VdHdlcRequestWord(pIrp, offsetof(ZorBufferReadRequest, m_cbBuffer));
    OsaUMD umd = {};
    BYTE* pBuffer =
        static_cast<BYTE*>(OsaLockUserMemory(&umd,
                                             reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(
                                                 pIrp, offsetof(ZorBufferReadRequest, m_nBufferAddress)))),
                                             cbBuffer));
    // A buffer that can't be locked ends the request before the FIFO is touched, so no stored
    // block is lost by it.
    if (pBuffer == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM_RAW_RX_READ_BUFFER);
    }
    DWORD cbOctets = 0;
    DWORD bEndOfBlock = 0;
    const ZorRc rc = ReadData(pBuffer, cbBuffer, &cbOctets, &bEndOfBlock);
    (void)OsaUnlockUserMemory(&umd);
    // Both words go into the reply whatever the result; they start at 0, so a read that sets
    // neither reports no octets and no end of block.
    VdHdlcPutReplyWord(pIrp, offsetof(ZorRawDataReadReply, m_nFirst), cbOctets);
    VdHdlcPutReplyWord(pIrp, offsetof(ZorRawDataReadReply, m_nSecond), bEndOfBlock);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

// Empties the FIFO and arms the data event before the base class enables the device, so the first
// block of the new run raises an event and no old block precedes it. The sequence number and the
// loss counters run on.
ZorRc VdSpm1RawDataReceiver::OnEnable()
{
    m_bRawDataEventArmed = 1;
    if (m_dataFifo != nullptr)
    {
        (void)m_dataFifo->Reset();
    }
    return VdSpmLogicalDevice::OnEnable();
}

ZorRc VdSpm1RawDataReceiver::OnInit()
{
    return VdSpmLogicalDevice::OnInit();
}

ZorRc VdSpm1RawDataReceiver::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                       DWORD cbMask)
{
    // A FIFO that already exists is kept with its size. The two per-timeslot limits are used only
    // at creation, so a change to them takes effect at the first connect after a disconnect.
    if (m_dataFifo == nullptr)
    {
        const ZorRc rc = VdRawDataCreateFifo(nCapacity, m_coFifoMaxFramesPerTimeslot,
                                             m_coFifoMaxOctetsPerTimeslot, &m_dataFifo, s_fifoCodes);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    return VdSpmLogicalDevice::OnConnect(eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc VdSpm1RawDataReceiver::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                          DWORD cbMask)
{
    // Blocks not yet read are discarded here. The null pointer is what makes StoreBlock drop later
    // blocks and the next connect build a new FIFO.
    delete m_dataFifo;
    m_dataFifo = nullptr;
    return VdSpmLogicalDevice::OnDisconnect(eInterface, hPipe, nCapacity, pMask, cbMask);
}

// An unknown data format is refused before any state changes. The parameters are cut to 16 bits
// for the firmware, so 0x12345 goes out as 0x2345.
ZorRc VdSpm1RawDataReceiver::RawDataReceiverInit(DWORD eDataFormat, DWORD nInitOctet, DWORD nInitWord1,
                                                 DWORD nInitWord2)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(eDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    ArmDataEvent();
    // Stored before the command goes out, so that notifications following the init are unpacked
    // with the matching header size.
    m_eRawDataFormat = eDataFormat;
    const WORD anBlock[] = {static_cast<WORD>(nInitOctet), static_cast<WORD>(nInitWord1),
                            static_cast<WORD>(nInitWord2), nFormat};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

ZorRc VdSpm1RawDataReceiver::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                            const WORD* pWords, DWORD nWords, LONG hDspDevHandle,
                                            DWORD bOddByte)
{
    // Path events carry the notification's own task reference as their tag, whereas the data
    // events in StoreBlock use m_nRequestTag.
    if (nCode == VD_SPM1_NOTIFY_PATH_ENABLED || nCode == VD_SPM1_NOTIFY_PATH_DISABLED)
    {
        return PostEvent(static_cast<LONG>(nTaskRef),
                         nCode == VD_SPM1_NOTIFY_PATH_ENABLED ? EVENT_ENABLED : EVENT_DISABLED, 0);
    }
    if (nCode != VD_SPM1_NOTIFY_RAW_DATA)
    {
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    // This check also protects the subtraction below: with no words, 0 - 2 would wrap to a huge
    // unsigned count. One word gives at least 0.
    if (nWords == 0 || pWords == nullptr)
    {
        return ZOR_S_OK;
    }
    // The words' octets in little-endian order, less the header octets.
    const DWORD cbHeader = m_eRawDataFormat == DATA_FORMAT_ONE_HEADER_OCTET ? 1 : 2;
    // Three words hold six octets: format 1 leaves 5 of them as data, another format leaves 4.
    DWORD cbOctets = 2 * nWords - cbHeader;
    // Keeps the copy loop within m_sqRawDataRxFrame; octets beyond its size are cut off.
    if (cbOctets > VD_RAW_DATA_RX_BLOCK_CB)
    {
        cbOctets = VD_RAW_DATA_RX_BLOCK_CB;
    }
    if (bOddByte != 0 && cbOctets > 0)
    {
        --cbOctets; // the last octet pads the last word
    }
    for (DWORD i = 0; i < cbOctets; ++i)
    {
        const DWORD iOctet = cbHeader + i;
        // Even octet indexes take a word's low byte and odd ones its high byte. With a two-octet
        // header, i = 0 gives iOctet 2, the low byte of word 1; in format 1 it gives iOctet 1, the
        // high byte of word 0.
        m_sqRawDataRxFrame[i] = static_cast<BYTE>(pWords[iOctet / 2] >> (8 * (iOctet % 2)));
    }
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t nTimeStamp = (static_cast<uint64_t>(nTimeHigh) << 32) | nTimeLow;
    const DWORD nStatus = pWords[0] & STATUS_MASK;
    // A notification with a header but no data adds no block; its status is applied to the block
    // stored last. One word with a two-octet header is such a case.
    if (cbOctets == 0)
    {
        MarkNewestBlock(nStatus);
        return ZOR_S_OK;
    }
    StoreBlock(nTimeStamp, nStatus, cbOctets);
    return ZOR_S_OK;
}

// Takes the octets from m_sqRawDataRxFrame, which OnDeviceNotify has just filled. Each refused
// block posts an overrun event with the running loss count, even when data events are switched
// off.
void VdSpm1RawDataReceiver::StoreBlock(uint64_t nTimeStamp, DWORD nStatus, DWORD cbOctets)
{
    if (m_dataFifo == nullptr)
    {
        return; // not connected: nothing is stored
    }
    // A full FIFO refuses only the new block; the blocks stored stay for the reader.
    if (!m_dataFifo->Insert(nTimeStamp, nStatus, m_nRawDataBlockSequence, m_sqRawDataRxFrame, cbOctets))
    {
        ++m_coLostRawDataBlocks;
        OSA_TRACE("VdSpm1RawDataReceiver[%d]: block %u lost, %u lost\n", (int)GetInstance(),
                  (unsigned)m_nRawDataBlockSequence, (unsigned)m_coLostRawDataBlocks);
        (void)PostEventAt(nTimeStamp, m_nRequestTag, EVENT_OVERRUN, static_cast<LONG>(m_coLostRawDataBlocks));
        return;
    }
    // Counts stored blocks only. A refused block gives its number to the next one stored, so a
    // loss shows in the counter and the overrun event, not as a gap in the sequence.
    ++m_nRawDataBlockSequence;
    // The block is stored before its event, so that a reader woken by it finds it.
    if (m_bGenerateDataEvents && m_bRawDataEventArmed)
    {
        // Disarmed before posting: a reader woken at once may empty the FIFO and re-arm the event,
        // and clearing the flag afterwards would undo that.
        m_bRawDataEventArmed = 0;
        if (ZOR_FAILED(PostEventAt(nTimeStamp, m_nRequestTag, EVENT_DATA, 0)))
        {
            ++m_coLostEvents;
            OSA_TRACE("VdSpm1RawDataReceiver[%d]: event queue full, block kept\n", (int)GetInstance());
            m_bRawDataEventArmed = 1; // the next block tries again
        }
    }
}

void VdSpm1RawDataReceiver::MarkNewestBlock(DWORD nStatus)
{
    if (nStatus == 0)
    {
        return; // neither octets nor a mark
    }
    // Without a FIFO, or when the FIFO has no block to take it, the status is dropped and only
    // traced.
    if (m_dataFifo == nullptr || !m_dataFifo->SetNewestStatus(nStatus))
    {
        OSA_TRACE("VdSpm1RawDataReceiver[%d]: status %u without a stored block dropped\n", (int)GetInstance(),
                  (unsigned)nStatus);
    }
}

void VdSpm1RawDataReceiver::ArmDataEvent()
{
    OsaLockGuard guard(&m_accessToReceiver);
    m_bRawDataEventArmed = 1;
}

// Copies as much as the shared FIFO step allows and passes its result on. After one data event the
// application has to read until ZOR_S_FALSE; if it stops earlier, later blocks are stored without
// a new event until an enable or init arms it again.
ZorRc VdSpm1RawDataReceiver::ReadData(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock)
{
    const ZorRc rc = VdRawDataReadFifo(m_dataFifo, pBuffer, cbBuffer, pcbOctets, pbEndOfBlock, s_fifoCodes);
    if (rc == ZOR_S_FALSE)
    {
        ArmDataEvent(); // only a read that finds the FIFO empty re-arms event 0
    }
    return rc;
}
