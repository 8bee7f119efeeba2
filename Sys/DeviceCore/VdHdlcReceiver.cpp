/*
 * Answers the HDLC receiver's control requests and attribute queries, and holds the FIFO reading
 * code for single and packed frames. OnIoControl looks the request up, checks its sizes, locks the
 * caller's buffer for reads, calls the matching method and writes the reply. ExtractFrame,
 * ExtractFrames and HdlcReceiverInit only return failure codes here; ExtractFrameFromFifo and
 * ExtractFramesFromFifo do the work on m_pHdlcDataFifo, which must be set first. An empty read
 * arms the frame event that TakeFrameEvent later uses up.
 */
#include "Sys/DeviceCore/VdHdlcReceiver.h"

#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorClassRequestRecords.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdHdlcReceiverRc.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"

namespace
{
// A code listed here is handled by this class and must have its own case in OnIoControl, because
// the switch's default answers as the filter query. Codes not listed go to the base class.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORHDLC_IO_INIT_RECEIVER, sizeof(ZorHdlcReceiverInitRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_READ_DATA, sizeof(ZorBufferReadRequest), sizeof(ZorHdlcReadDataReply)},
    {ZORHDLC_IO_READ_DATA_EX, sizeof(ZorHdlcReadDataExRequest), sizeof(ZorValueReply)},
    {ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, sizeof(ZorHandleRequest), sizeof(ZorHdlcSs7ReceiveStatusReply)},
    {ZORHDLC_IO_SS7_SET_FILTER, sizeof(ZorHandleRequest) + sizeof(DWORD), sizeof(ZorResultReply)},
    {ZORHDLC_IO_SS7_GET_FILTER, sizeof(ZorHandleRequest), sizeof(ZorValueReply)},
};

constexpr DWORD FIELD_0 = 20; // first field after the device handle

// Indexed by event code, so the order is fixed.
const char* const s_apszEvents[] = {
    "HDLC Frame Received",
    "HDLC Receive Frame Start",
    "HDLC Protocol Error",
    "HDLC Buffer Overrun. The host is too slow retrieving the data from the Hdlc Receiver",
};

// Request records carry addresses as 32-bit words, widened here to the pointer size.
void* UserPointer(DWORD nAddress)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(nAddress));
}

// Record head fields of a multi-frame read.
constexpr DWORD RECORD_LENGTH = 0;
constexpr DWORD RECORD_SEQUENCE = 4;
constexpr DWORD RECORD_STATUS = 8;
// The tag fills the eight octets 12 to 19, up to RECORD_NEXT.
constexpr DWORD RECORD_TIME = 12;
// Distance in octets from this record's start to the next one's; 0 in the last record.
constexpr DWORD RECORD_NEXT = 20;

// Reads octet by octet because records are packed without padding, so a head can start at any
// address.
DWORD ReadLe32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void WriteLe32(BYTE* p, DWORD nValue)
{
    for (int i = 0; i < 4; ++i)
    {
        p[i] = static_cast<BYTE>(nValue >> (8 * i));
    }
}
} // namespace

const VdClassInfo VdHdlcReceiver::s_ClassInfo = {"VdHdlcReceiver", &VdHdlcReceiver::Create,
                                                 &VdHdlcDevice::s_ClassInfo, 0};

VdDevice* VdHdlcReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdHdlcReceiver>(pParent);
}

// With an event for each frame switched on, the armed flag has no effect until m_bEventPerFrame is
// cleared.
VdHdlcReceiver::VdHdlcReceiver()
    : m_nSs7Filter(0), m_nLastFisu(0), m_coFisu(0), m_coLssu(0), m_coMsu(0), m_bEventPerFrame(1),
      m_bFrameEventArmed(1), m_pHdlcDataFifo(nullptr), m_coLostFrames(0)
{
}

VdHdlcReceiver::~VdHdlcReceiver() = default;

const VdClassInfo* VdHdlcReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdHdlcReceiver::GetApiDeviceType() const
{
    return ZOR_DEVICE_HDLC_RECEIVER;
}

ZorRc VdHdlcReceiver::EventCode2String(LONG nEventCode, const char** ppszText)
{
    if (nEventCode < 0 || nEventCode >= static_cast<LONG>(sizeof(s_apszEvents) / sizeof(s_apszEvents[0])))
    {
        return VD_RC_HDLC_RECEIVER_NO_EVENT_TEXT;
    }
    *ppszText = s_apszEvents[nEventCode];
    return ZOR_S_OK;
}

ZorRc VdHdlcReceiver::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    return VdHdlcDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

ZorRc VdHdlcReceiver::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // IDs below ZOR_ATTR_END belong to the base; from there up to ZOR_ATTR_HDLC_FIFO_OVERFLOWS
    // they are this class's read-only DWORD values.
    if (nId < ZOR_ATTR_END)
    {
        return VdHdlcDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pbReadOnly = 1;
    if (nId > ZOR_ATTR_HDLC_FIFO_OVERFLOWS)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        return VD_RC_HDLC_RECEIVER_ATTR_TYPE_UNKNOWN;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdHdlcReceiver::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHdlcDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    // The size is tested before the ID, so an unknown ID with a short buffer reports the buffer
    // failure.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_HDLC_RECEIVER_ATTR_BUFFER;
    }
    if (nId > ZOR_ATTR_HDLC_FIFO_OVERFLOWS)
    {
        return VD_RC_HDLC_RECEIVER_ATTR_UNKNOWN;
    }
    if (m_pHdlcDataFifo == nullptr)
    {
        return VD_RC_HDLC_RECEIVER_ATTR_NO_FIFO;
    }
    DWORD nValue = 0;
    switch (nId)
    {
    case ZOR_ATTR_HDLC_FIFO_MAX_FRAMES:
        nValue = m_pHdlcDataFifo->GetMaxFrames();
        break;
    case ZOR_ATTR_HDLC_FIFO_MAX_OCTETS:
        nValue = m_pHdlcDataFifo->GetOctetBufferSize();
        break;
    // Reading a peak restarts it, so two clients polling the same peak each see only the time
    // since the other's read.
    case ZOR_ATTR_HDLC_FIFO_PEAK_OCTETS:
        nValue = m_pHdlcDataFifo->ReadAndResetMaxOctets();
        break;
    case ZOR_ATTR_HDLC_FIFO_PEAK_FRAMES:
        nValue = m_pHdlcDataFifo->ReadAndResetMaxFrames();
        break;
    case ZOR_ATTR_HDLC_FIFO_OCTETS:
        nValue = m_pHdlcDataFifo->GetOctetsInUse();
        break;
    case ZOR_ATTR_HDLC_FIFO_FRAMES:
        nValue = m_pHdlcDataFifo->GetFramesInUse();
        break;
    // Takes ZOR_ATTR_HDLC_FIFO_OVERFLOWS, the upper end of the range checked above.
    default:
        nValue = m_pHdlcDataFifo->GetOverflowCount();
        break;
    }
    // Copied as bytes, so pBuffer needs no alignment.
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

LONG VdHdlcReceiver::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    const VdHdlcRequestSizes* pSizes = VdHdlcFindRequest(s_aRequestSizes, nCode);
    if (pSizes == nullptr)
    {
        return VdHdlcDevice::OnIoControl(pIrp);
    }
    // The cases below read words at fixed offsets and rely on this check having passed.
    if (!VdHdlcHasExactSizes(pIrp, *pSizes))
    {
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    ZorRc rc = ZOR_S_OK;
    switch (nCode)
    {
    case ZORHDLC_IO_INIT_RECEIVER:
        // The word at offset 40 is not passed on.
        rc = HdlcReceiverInit(VdHdlcRequestWord(pIrp, 20), VdHdlcRequestWord(pIrp, 24),
                              VdHdlcRequestWord(pIrp, 28), VdHdlcRequestWord(pIrp, 32),
                              VdHdlcRequestWord(pIrp, 36), VdHdlcRequestWord(pIrp, 44));
        break;
    case ZORHDLC_IO_READ_DATA:
    {
        const DWORD cbBuffer = VdHdlcRequestWord(pIrp, offsetof(ZorBufferReadRequest, m_cbBuffer));
        OsaUMD umd = {};
        BYTE* pBuffer = static_cast<BYTE*>(OsaLockUserMemory(
            &umd, UserPointer(VdHdlcRequestWord(pIrp, offsetof(ZorBufferReadRequest, m_nBufferAddress))),
            cbBuffer));
        BYTE* pTimeStamp = VdHdlcReplyAt(pIrp, offsetof(ZorHdlcReadDataReply, m_aTag));
        // Preset to 0 because a refused lock or a failing ExtractFrame may leave them unwritten,
        // and they go into the reply in every case.
        DWORD cbFrame = 0;
        DWORD nSequence = 0;
        DWORD nStatus = 0;
        if (pBuffer == nullptr)
        {
            // A refused read reports no frame, as an empty FIFO does.
            memset(pTimeStamp, 0, ZOR_HDLC_TAG_CB);
            rc = VD_RC_HDLC_RECEIVER_READ_BUFFER;
        }
        else
        {
            // The tag is written straight into the reply; the other outputs pass through locals.
            // The user buffer stays locked only for the duration of this call.
            rc = ExtractFrame(pBuffer, cbBuffer, &cbFrame, &nSequence, &nStatus, pTimeStamp);
            (void)OsaUnlockUserMemory(&umd);
        }
        VdHdlcPutReplyWord(pIrp, offsetof(ZorHdlcReadDataReply, m_cbFrame), cbFrame);
        VdHdlcPutReplyWord(pIrp, offsetof(ZorHdlcReadDataReply, m_nSequence), nSequence);
        VdHdlcPutReplyWord(pIrp, offsetof(ZorHdlcReadDataReply, m_nStatus), nStatus);
        break;
    }
    case ZORHDLC_IO_READ_DATA_EX:
    {
        const DWORD cbBuffer = VdHdlcRequestWord(pIrp, offsetof(ZorHdlcReadDataExRequest, m_cbBuffer));
        OsaUMD umd = {};
        BYTE* pBuffer = static_cast<BYTE*>(OsaLockUserMemory(
            &umd, UserPointer(VdHdlcRequestWord(pIrp, offsetof(ZorHdlcReadDataExRequest, m_nBufferAddress))),
            cbBuffer));
        DWORD coFrames = 0;
        if (pBuffer == nullptr)
        {
            rc = VD_RC_HDLC_RECEIVER_READ_EX_BUFFER;
        }
        else
        {
            rc = ExtractFrames(
                pBuffer, cbBuffer, VdHdlcRequestWord(pIrp, offsetof(ZorHdlcReadDataExRequest, m_nMaxFrames)),
                VdHdlcRequestWord(pIrp, offsetof(ZorHdlcReadDataExRequest, m_bTruncate)), &coFrames);
            (void)OsaUnlockUserMemory(&umd);
        }
        // Written on failure too: a first frame that was cut gives a failure code together with a
        // count of 1.
        VdHdlcPutReplyWord(pIrp, offsetof(ZorValueReply, m_nValue), coFrames);
        break;
    }
    case ZORHDLC_IO_SS7_GET_RECEIVE_STATUS:
    {
        DWORD anCount[3] = {0, 0, 0};
        rc = Ss7GetReceiveStatus(&anCount[0], &anCount[1], &anCount[2],
                                 VdHdlcReplyAt(pIrp, offsetof(ZorHdlcSs7ReceiveStatusReply, m_aStatus)));
        memcpy(VdHdlcReplyAt(pIrp, offsetof(ZorHdlcSs7ReceiveStatusReply, m_anWord)), anCount,
               sizeof(anCount));
        break;
    }
    case ZORHDLC_IO_SS7_SET_FILTER:
    {
        DWORD nFilter = VdHdlcRequestWord(pIrp, FIELD_0);
        // Each drop-every bit brings its drop-repeated bit.
        nFilter |= (nFilter & (VD_SS7_DROP_FISU | VD_SS7_DROP_SHORT_LSSU | VD_SS7_DROP_LONG_LSSU)) >> 4;
        // The widened value is what gets stored, so a later filter query can return more bits than
        // were set.
        rc = Ss7SetFilter(nFilter);
        break;
    }
    default: // ZORHDLC_IO_SS7_GET_FILTER
    {
        DWORD nFilter = 0;
        rc = Ss7GetFilter(&nFilter);
        VdHdlcPutReplyWord(pIrp, offsetof(ZorValueReply, m_nValue), nFilter);
        break;
    }
    }
    // ZOR_S_FALSE only means that no frame was waiting, which is normal for a polling host and not
    // worth a trace.
    if ((nCode == ZORHDLC_IO_READ_DATA || nCode == ZORHDLC_IO_READ_DATA_EX) && rc != ZOR_S_OK &&
        rc != ZOR_S_FALSE)
    {
        OSA_TRACE("Failed to read frame, result = %#X\n", (unsigned)rc);
    }
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdHdlcReceiver::HdlcReceiverInit(DWORD /*eInterFrameFill*/, DWORD /*nInterFrameTimeFill*/,
                                       DWORD /*eFcsType*/, DWORD /*nHdlcOption*/, DWORD /*bDeviceFcs*/,
                                       DWORD /*bEventPerFrame*/)
{
    return VD_RC_HDLC_RECEIVER_INIT_NOT_IMPLEMENTED;
}

ZorRc VdHdlcReceiver::ExtractFrame(BYTE* /*pBuffer*/, DWORD /*cbBuffer*/, DWORD* /*pcbFrame*/,
                                   DWORD* /*pnSequence*/, DWORD* /*pnStatus*/, BYTE* /*pTimeStamp*/)
{
    return VD_RC_HDLC_RECEIVER_EXTRACT_NOT_IMPLEMENTED;
}

ZorRc VdHdlcReceiver::ExtractFrames(BYTE* /*pBuffer*/, DWORD /*cbBuffer*/, DWORD /*nMaxFrames*/,
                                    DWORD /*bTruncate*/, DWORD* /*pcoFrames*/)
{
    return VD_RC_HDLC_RECEIVER_EXTRACT_FRAMES_NOT_IMPLEMENTED;
}

ZorRc VdHdlcReceiver::Ss7SetFilter(DWORD nFilter)
{
    m_nSs7Filter = nFilter;
    return ZOR_S_OK;
}

ZorRc VdHdlcReceiver::Ss7GetFilter(DWORD* pnFilter)
{
    *pnFilter = m_nSs7Filter;
    return ZOR_S_OK;
}

// Returns the three unit counts and the last FISU as octets, lowest first, with the top two bits
// of the third cleared. For m_nLastFisu 0x00C28584 the octets are 0x84, 0x85, 0x02 and 0.
ZorRc VdHdlcReceiver::Ss7GetReceiveStatus(DWORD* pcoFisu, DWORD* pcoLssu, DWORD* pcoMsu, BYTE* pStatus)
{
    *pcoFisu = m_coFisu;
    *pcoLssu = m_coLssu;
    *pcoMsu = m_coMsu;
    pStatus[0] = static_cast<BYTE>(m_nLastFisu);
    pStatus[1] = static_cast<BYTE>(m_nLastFisu >> 8);
    pStatus[2] = static_cast<BYTE>((m_nLastFisu >> 16) & 0x3Fu); // the length indicator
    pStatus[3] = 0;
    return ZOR_S_OK;
}

void VdHdlcReceiver::ArmFrameEvent()
{
    OsaLockGuard guard(&m_accessToReceiver);
    m_bFrameEventArmed = 1;
}

// Decides whether a frame event is due. Without an event for each frame, one true answer uses up
// the armed flag, and further calls return false until a read finds the FIFO empty. A host in that
// mode therefore has to read until ZOR_S_FALSE, or it gets no further event.
bool VdHdlcReceiver::TakeFrameEvent()
{
    if (m_bEventPerFrame)
    {
        return true;
    }
    // Test and clear share one lock, so two callers cannot both take the same event.
    OsaLockGuard guard(&m_accessToReceiver);
    if (!m_bFrameEventArmed)
    {
        return false;
    }
    m_bFrameEventArmed = 0;
    return true;
}

ZorRc VdHdlcReceiver::ExtractFrameFromFifo(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence,
                                           DWORD* pnStatus, BYTE* pTimeStamp)
{
    // Truncation is always on, so a frame longer than cbBuffer is removed although the call fails;
    // repeating the read with a larger buffer returns the next frame, not the rest of this one.
    const ZorRc rc =
        m_pHdlcDataFifo->Extract(pTimeStamp, pnStatus, pnSequence, pBuffer, cbBuffer, pcbFrame, true);
    if (rc == ZOR_S_FALSE)
    {
        ArmFrameEvent();
    }
    else if (ZOR_FAILED(rc))
    {
        OSA_TRACE("ExtractFrame[%d] reports ZOR_E_BUFFER_TO_SMALL (cbBuffer=%d)\n", (int)GetInstance(),
                  (int)cbBuffer);
    }
    return rc;
}

// Packs up to nMaxFrames records, each a head followed by its octets, and links them through
// RECORD_NEXT. After a first frame of 10 octets, the second record starts at
// VD_HDLC_RECORD_HEAD_CB + 10, and that distance is stored in the first head. A limit of 0 returns
// ZOR_S_OK without touching the FIFO.
ZorRc VdHdlcReceiver::ExtractFramesFromFifo(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                                            DWORD* pcoFrames)
{
    *pcoFrames = 0;
    // Never exceeds cbBuffer, since a frame is added only when it fitted whole; the unsigned
    // subtractions below depend on that.
    DWORD nOffset = 0;
    BYTE* pPrevious = nullptr;
    while (*pcoFrames < nMaxFrames)
    {
        // A record needs its head and at least one octet.
        if (cbBuffer - nOffset <= VD_HDLC_RECORD_HEAD_CB)
        {
            return *pcoFrames == 0 ? VD_RC_HDLC_RECEIVER_RECORD_NO_ROOM : ZOR_S_OK;
        }
        BYTE* pRecord = pBuffer + nOffset;
        WriteLe32(pRecord + RECORD_NEXT, 0);
        // Only the first record may be cut; a later frame that does not fit stays for the next read.
        const bool bCut = *pcoFrames == 0 && bTruncate != 0;
        const ZorRc rc = m_pHdlcDataFifo->Extract(pRecord + RECORD_TIME, pRecord + RECORD_STATUS,
                                                  pRecord + RECORD_SEQUENCE, pRecord + VD_HDLC_RECORD_HEAD_CB,
                                                  cbBuffer - nOffset - VD_HDLC_RECORD_HEAD_CB,
                                                  pRecord + RECORD_LENGTH, bCut);
        if (rc == ZOR_S_FALSE)
        {
            // The event is armed only when nothing at all was read. A call that returns some
            // frames and then empties the FIFO leaves it unarmed, so the host has to read once
            // more.
            if (*pcoFrames == 0)
            {
                ArmFrameEvent();
                return ZOR_S_FALSE;
            }
            return ZOR_S_OK;
        }
        if (ZOR_FAILED(rc))
        {
            if (*pcoFrames == 0 && bCut)
            {
                *pcoFrames = 1; // the cut frame was taken and its record written
                return rc;
            }
            // A later frame that does not fit stays in the FIFO, and the records already written
            // count as a success.
            return *pcoFrames == 0 ? rc : ZOR_S_OK;
        }
        // Linked only after the extract succeeded, so the chain never leads to a head whose frame
        // was not delivered.
        if (pPrevious != nullptr)
        {
            WriteLe32(pPrevious + RECORD_NEXT, static_cast<DWORD>(pRecord - pPrevious));
        }
        pPrevious = pRecord;
        // Extract puts the length only in the record, so it is read back from there.
        nOffset += VD_HDLC_RECORD_HEAD_CB + ReadLe32(pRecord + RECORD_LENGTH);
        ++*pcoFrames;
    }
    return ZOR_S_OK;
}
