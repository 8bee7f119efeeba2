/*
 * Receives HDLC frames from a signal processor and stores them for the application. The firmware
 * delivers a frame in pieces: ReceiveData gathers their octets and status bits until a piece marks
 * the end, and CompleteFrame then puts the frame into a FIFO and posts an event. The FCS is
 * checked when a frame is read, not when it arrives, so a reader learns of a bad one from the
 * frame status. Commands and their replies pass through m_commands. OnInit makes the FIFO, so it
 * has to succeed before frames can be stored.
 */
#include "Sys/SpmDevices/VdSpm1HdlcReceiver.h"

#include <new>
#include <string.h>

#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/SpmDevices/VdSpm1HdlcRc.h"

namespace
{
constexpr DWORD FIFO_FRAMES = 1024;
constexpr DWORD FIFO_OCTETS = 16384;

// The firmware's status octet of a piece, and the frame status bits made of it.
constexpr WORD PIECE_END_OF_FRAME = 0x01;
constexpr WORD PIECE_ABORT = 0x02;
constexpr WORD PIECE_TOO_LONG = 0x04;
// These bits differ from those of a piece and must be translated, not copied: the piece's abort
// 0x02 becomes 0x10 here and its too-long 0x04 becomes 0x20.
constexpr BYTE FRAME_INVALID = 0x01;
constexpr BYTE FRAME_FCS_ERROR = 0x04;
constexpr BYTE FRAME_ABORT = 0x10;
constexpr BYTE FRAME_TOO_LONG = 0x20;
constexpr DWORD FCS_CB = 2;
constexpr WORD FCS_INITIAL = 0xFFFF;

constexpr DWORD FCS_TYPE_16 = 0;
constexpr DWORD FCS_TYPE_32 = 1;
constexpr DWORD FILL_FLAGS = 1;
constexpr DWORD FILL_ONES = 2;
constexpr WORD FLAG_OCTET = 0x7E;
constexpr WORD ONES_OCTET = 0xFF;
constexpr WORD INIT_ONE = 1;

constexpr LONG EVENT_PROTOCOL_ERROR = 2;

// The SS7 status reply: result, filter, the last FISU's three octets, three 32-bit counters.
constexpr DWORD SS7_REPLY_WORDS = 11;
constexpr DWORD SS7_WORD_FILTER = 1;
constexpr DWORD SS7_WORD_FISU = 2;
// Each counter takes two words, hence the steps 5, 7, 9; the last one ends the reply at 9 + 2 = 11
// words.
constexpr DWORD SS7_WORD_FISU_COUNT = 5;
constexpr DWORD SS7_WORD_LSSU_COUNT = 7;
constexpr DWORD SS7_WORD_MSU_COUNT = 9;

constexpr DWORD LOW_BYTE = 0xFF;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD HALF_SHIFT = 16;

// The receiver's commands carry task reference 0, wait 1000 ms for a result word and do not
// carry the firmware's own reason; open and reset leave request path 0, enable and disable
// carry no word.
constexpr VdSpmFunctionProfile s_profile = {
    "VdSpm1HdlcReceiver",
    &VD_SPM_HDLC_LINK_CODES,
    false, // task reference 0
    VD_SPM_HDLC_TIMEOUT_MS,
    VD_RC_SPM_LINK_RESULT_SIZE,
    false,                                                        // no firmware reason
    {VD_FILE_SPM1_HDLC_RECEIVER, 0, VD_RC_SPM1_HDLC_RX_FIRMWARE}, // so no line of its own
    false,                                                        // no flush
    false,                                                        // no user words
    VD_RC_SPM1_HDLC_RX_INTERFACE,
    VD_RC_SPM1_HDLC_RX_MASK};

// Multi-frame records: length and status fields.
constexpr DWORD RECORD_LENGTH = 0;
constexpr DWORD RECORD_STATUS = 8;
// Holds the distance in bytes from the start of this record to the start of the next.
constexpr DWORD RECORD_NEXT = 20;

// Copied instead of read through a DWORD pointer, so p needs no alignment. The bytes are taken in
// the processor's own order, which is the order of the name on a little-endian one.
DWORD ReadLe32(const BYTE* p)
{
    DWORD nValue = 0;
    memcpy(&nValue, p, sizeof(nValue));
    return nValue;
}

void WriteLe32(BYTE* p, DWORD nValue)
{
    memcpy(p, &nValue, sizeof(nValue));
}

// Joins two reply words, the low half first: 0x0005, 0x0001 give 0x00010005, or 65541. The caller
// must leave room for nAt + 1.
DWORD Counter(const WORD* anReply, DWORD nAt)
{
    return static_cast<DWORD>(anReply[nAt]) | static_cast<DWORD>(anReply[nAt + 1]) << HALF_SHIFT;
}
} // namespace

const VdClassInfo VdSpm1HdlcReceiver::s_ClassInfo = {"VdSpm1HdlcReceiver", &VdSpm1HdlcReceiver::Create,
                                                     &VdHdlcReceiver::s_ClassInfo, 0};

VdDevice* VdSpm1HdlcReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1HdlcReceiver>(pParent);
}

VdSpm1HdlcReceiver::VdSpm1HdlcReceiver()
    : m_nRequestTag(0), m_bDeviceFcs(0), m_nInterFrameTimeFill(0), m_eFcsType(FCS_TYPE_16),
      m_cbHdlcRxFrame(0), m_nHdlcRxStatus(0), m_sqHdlcRxFrame{}, m_nHdlcRxSequence(0),
      m_commands(*this, s_profile)
{
    m_iLocalDevId = VdSpmFunctionHandle(VD_SPM1_HDLC_RECEIVER_FUNCTION);
}

VdSpm1HdlcReceiver::~VdSpm1HdlcReceiver()
{
    // Also frees a FIFO whose Init failed, since OnInit leaves the pointer set in that case. After
    // a failed allocation the pointer is null, which delete accepts.
    delete m_pHdlcDataFifo;
    m_pHdlcDataFifo = nullptr;
}

const VdClassInfo* VdSpm1HdlcReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdSpm1HdlcReceiver::OnInit()
{
    const ZorRc rc = VdHdlcReceiver::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // With nothrow a lack of memory gives a null pointer, and so a result code instead of an
    // exception.
    m_pHdlcDataFifo = new (std::nothrow) VdFsFifo();
    if (m_pHdlcDataFifo == nullptr || !m_pHdlcDataFifo->Init(FIFO_FRAMES, FIFO_OCTETS))
    {
        return VD_RC_SPM1_HDLC_RX_NO_FIFO;
    }
    ClearFrame();
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcReceiver::OnOpen()
{
    // The firmware is opened first; if that fails, the open step of the base is not run.
    const ZorRc rc = m_commands.Open();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return VdHdlcReceiver::OnOpen();
}

ZorRc VdSpm1HdlcReceiver::OnClose()
{
    m_commands.Close();
    return VdHdlcReceiver::OnClose();
}

ZorRc VdSpm1HdlcReceiver::SwReset()
{
    // A piece from before the reset must not be glued to the next frame.
    ClearFrame();
    return m_commands.Reset();
}

ZorRc VdSpm1HdlcReceiver::OnEnable()
{
    return m_commands.Enable();
}

ZorRc VdSpm1HdlcReceiver::OnDisable()
{
    // Without a working host link no command is sent and the disable counts as done.
    return m_commands.IsWorkingWithHost() ? m_commands.Disable() : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdSpm1HdlcReceiver::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                    DWORD cbMask)
{
    // Connect and disconnect send the same record and differ in the command code alone, so both
    // must be given the same values for one connection.
    return m_commands.SendConnectRecord(ZORDSP_SDK_IO_CONNECT, eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc VdSpm1HdlcReceiver::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                       DWORD cbMask)
{
    return m_commands.SendConnectRecord(ZORDSP_SDK_IO_DISCONNECT, eInterface, hPipe, nCapacity, pMask,
                                        cbMask);
}

// --- Init ---------------------------------------------------------------------------------------

ZorRc VdSpm1HdlcReceiver::HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                           DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame)
{
    if (eFcsType != FCS_TYPE_16 && eFcsType != FCS_TYPE_32)
    {
        return VD_RC_SPM1_HDLC_RX_FCS_TYPE;
    }
    // FCS-32 is a known type that this receiver does not offer, so it gets a code of its own,
    // apart from that of an unknown type. Past this check the type is FCS-16.
    if (eFcsType == FCS_TYPE_32)
    {
        return VD_RC_SPM1_HDLC_RX_FCS32;
    }
    // CompleteFrame counts up before it stores, so the first frame after an init has number 1.
    m_nHdlcRxSequence = 0;
    ArmFrameEvent();
    m_bEventPerFrame = bEventPerFrame;
    // A partial frame from before the init would be glued to the first frame after it.
    ClearFrame();
    WORD nFlag = 0;
    if (eInterFrameFill == FILL_FLAGS)
    {
        nFlag = FLAG_OCTET;
    }
    else if (eInterFrameFill == FILL_ONES)
    {
        nFlag = ONES_OCTET;
    }
    else
    {
        return VD_RC_SPM1_HDLC_RX_FILL;
    }
    m_nInterFrameTimeFill = nInterFrameTimeFill;
    m_eFcsType = eFcsType;
    m_bDeviceFcs = static_cast<WORD>(bDeviceFcs & LOW_HALF);
    // In order: the fill octet, the low 16 bits of the option word, the longest frame accepted and
    // a constant 1. The frame limit is the one AppendOctet applies to the buffer.
    const WORD anBlock[] = {nFlag, static_cast<WORD>(nHdlcOption & LOW_HALF),
                            static_cast<WORD>(VD_SPM1_HDLC_MAX_FRAME_CB), INIT_ONE};
    return m_commands.CommandRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

// --- Notifications ------------------------------------------------------------------------------

ZorRc VdSpm1HdlcReceiver::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                         const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    switch (nCode)
    {
    case ZORDSP_SDK_EVENT_COMMAND_COMPLETE:
        // Hands the words to m_commands, where a command waits for its result.
        m_commands.StoreReply(pWords, nWords);
        return ZOR_S_OK;
    case ZORSPM1_NOTIFY_RECEIVE_DATA:
        // The high half is widened to 64 bits first; shifting a 32-bit value by 32 is undefined.
        ReceiveData(static_cast<uint64_t>(nTimeHigh) << 32 | nTimeLow, pWords, nWords, bOddByte);
        return ZOR_S_OK;
    case ZORSPM1_NOTIFY_HDLC_RECEIVER_PROTOCOL_ERROR:
        (void)PostEvent(m_nRequestTag, EVENT_PROTOCOL_ERROR, static_cast<LONG>(hDspDevHandle & LOW_HALF));
        return ZOR_S_OK;
    default:
        return VdHdlcReceiver::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                              hDspDevHandle, bOddByte);
    }
}

// Octets beyond the limit are dropped and the frame is marked too long, but its beginning is kept.
// The length thus cannot pass the end of the buffer.
void VdSpm1HdlcReceiver::AppendOctet(BYTE nOctet)
{
    if (m_cbHdlcRxFrame < VD_SPM1_HDLC_MAX_FRAME_CB)
    {
        m_sqHdlcRxFrame[m_cbHdlcRxFrame++] = nOctet;
        return;
    }
    m_nHdlcRxStatus |= FRAME_TOO_LONG;
}

// The low byte of the first word is the piece status, its high byte the first octet; later words
// hold two octets, low byte first. The words 0x4101, 0x4342 mean status 0x01 and the octets 0x41,
// 0x42, 0x43. If bPadded is non-zero, the last high byte is filler and 0x43 is left out; a single
// padded word then carries a status and no octet.
void VdSpm1HdlcReceiver::ReceiveData(uint64_t nTimeStamp, const WORD* pWords, DWORD nWords, DWORD bPadded)
{
    if (nWords == 0 || pWords == nullptr)
    {
        return;
    }
    const WORD nPieceStatus = static_cast<WORD>(pWords[0] & LOW_BYTE);
    // Status bits are added up over the pieces, so an abort seen in one piece still marks the
    // whole frame at its end.
    if (nPieceStatus & PIECE_ABORT)
    {
        m_nHdlcRxStatus |= FRAME_ABORT;
    }
    if (nPieceStatus & PIECE_TOO_LONG)
    {
        m_nHdlcRxStatus |= FRAME_TOO_LONG;
    }
    for (DWORD i = 0; i < nWords; ++i)
    {
        if (i > 0)
        {
            AppendOctet(static_cast<BYTE>(pWords[i] & LOW_BYTE));
        }
        if (bPadded == 0 || i + 1 < nWords)
        {
            AppendOctet(static_cast<BYTE>(pWords[i] >> BYTE_SHIFT));
        }
    }
    // Tested after the loop because the octets of the last piece belong to the frame as well.
    if (nPieceStatus & PIECE_END_OF_FRAME)
    {
        CompleteFrame(nTimeStamp);
    }
}

void VdSpm1HdlcReceiver::CompleteFrame(uint64_t nTimeStamp)
{
    // An end without octets stores nothing and uses no sequence number. The status is still
    // cleared, or an abort seen here would mark the next frame.
    if (m_cbHdlcRxFrame == 0)
    {
        ClearFrame();
        return;
    }
    // Counted before the insert, so a lost frame leaves a gap in the numbers that the reader can
    // notice.
    ++m_nHdlcRxSequence;
    const bool bStored =
        m_pHdlcDataFifo != nullptr && m_pHdlcDataFifo->Insert(nTimeStamp, m_nHdlcRxStatus, m_nHdlcRxSequence,
                                                              m_sqHdlcRxFrame, m_cbHdlcRxFrame);
    // Done before the outcome is looked at, so the next piece starts a new frame whether this one
    // was stored or lost.
    ClearFrame();
    if (!bStored)
    {
        // Only the new frame is lost: the stored ones stay for the reader.
        ++m_coLostFrames;
        OSA_TRACE("VdSpm1HdlcReceiver[%d]: Lost frame %d, Lost frames = %d\n", (int)GetInstance(),
                  (int)m_nHdlcRxSequence, (int)m_coLostFrames);
        (void)PostEventAt(nTimeStamp, m_nRequestTag, VD_HDLC_RX_EVENT_OVERRUN,
                          static_cast<LONG>(m_coLostFrames));
        return;
    }
    // The frame is stored before its event: a reader woken by it finds it.
    if (TakeFrameEvent() && ZOR_FAILED(PostEventAt(nTimeStamp, m_nRequestTag, VD_HDLC_RX_EVENT_FRAME,
                                                   static_cast<LONG>(m_nHdlcRxSequence))))
    {
        OSA_TRACE("VdSpm1HdlcReceiver[%d]: Event queue is full; frame %d kept\n", (int)GetInstance(),
                  (int)m_nHdlcRxSequence);
        // The event taken above was not delivered. Arming it again lets a later frame announce
        // itself, and the reader then finds this one too.
        ArmFrameEvent();
    }
}

void VdSpm1HdlcReceiver::ClearFrame()
{
    // Resetting the length is enough; the old octets are overwritten by the next frame.
    m_cbHdlcRxFrame = 0;
    m_nHdlcRxStatus = 0;
}

// --- Reads --------------------------------------------------------------------------------------

void VdSpm1HdlcReceiver::CheckFcs(const BYTE* pOctets, DWORD cbHeld, DWORD* pcbFrame, DWORD* pnStatus) const
{
    // Fewer than two octets cannot hold an FCS. The frame is marked invalid and keeps its length,
    // which also keeps the subtraction below from wrapping around.
    if (*pcbFrame < FCS_CB)
    {
        *pnStatus |= FRAME_INVALID;
        return;
    }
    const DWORD cbData = *pcbFrame - FCS_CB;
    // The FCS can be checked only over octets the reader holds.
    if (cbHeld >= *pcbFrame)
    {
        // The FCS is the last two octets, low one first: in a frame of 5 octets the data are
        // octets 0-2 and the FCS is octet 3 plus octet 4 shifted up by 8.
        const WORD nReceived = static_cast<WORD>(pOctets[cbData] | pOctets[cbData + 1] << BYTE_SHIFT);
        if (nReceived != VdHdlcDevice::CalcFcs16(FCS_INITIAL, pOctets, cbData))
        {
            *pnStatus |= FRAME_FCS_ERROR;
        }
    }
    // The reported length drops the FCS even if it was wrong or could not be checked; the two
    // octets themselves stay in the buffer.
    if (m_bDeviceFcs != 0)
    {
        *pcbFrame = cbData;
    }
}

ZorRc VdSpm1HdlcReceiver::ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence,
                                       DWORD* pnStatus, BYTE* pTimeStamp)
{
    const ZorRc rc = ExtractFrameFromFifo(pBuffer, cbBuffer, pcbFrame, pnSequence, pnStatus, pTimeStamp);
    // Compared with ZOR_S_OK instead of tested with ZOR_FAILED: any other success code leaves here
    // too, before the FCS check touches the outputs.
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    // The buffer size stands for the octets held: if *pcbFrame is 100 and the buffer has 64, the
    // comparison is skipped and no FCS error is set.
    CheckFcs(pBuffer, cbBuffer, pcbFrame, pnStatus);
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcReceiver::ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                                        DWORD* pcoFrames)
{
    const ZorRc rc = ExtractFramesFromFifo(pBuffer, cbBuffer, nMaxFrames, bTruncate, pcoFrames);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    // Each record is checked in place; the records keep their places, so the distances to the
    // next ones stay as written.
    BYTE* pRecord = pBuffer;
    for (DWORD i = 0; i < *pcoFrames; ++i)
    {
        // Read from the record and not worked out from the length, which CheckFcs may shorten by
        // two.
        const DWORD nNext = ReadLe32(pRecord + RECORD_NEXT);
        DWORD cbFrame = ReadLe32(pRecord + RECORD_LENGTH);
        DWORD nStatus = ReadLe32(pRecord + RECORD_STATUS);
        CheckFcs(pRecord + VD_HDLC_RECORD_HEAD_CB, cbFrame, &cbFrame, &nStatus);
        WriteLe32(pRecord + RECORD_LENGTH, cbFrame);
        WriteLe32(pRecord + RECORD_STATUS, nStatus);
        pRecord += nNext;
    }
    return ZOR_S_OK;
}

// --- SS7 ----------------------------------------------------------------------------------------

ZorRc VdSpm1HdlcReceiver::Ss7SetFilter(DWORD nFilter)
{
    const WORD nWord = static_cast<WORD>(nFilter & LOW_HALF);
    // The firmware gets the low 16 bits. The base is given the filter after the firmware has
    // accepted it, so a failed command does not change the base's setting.
    const ZorRc rc = m_commands.CommandRc(ZORSPM1_IO_HDLC_RECEIVER_SS7_SET_FILTER, &nWord, sizeof(nWord));
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return VdHdlcReceiver::Ss7SetFilter(nFilter);
}

ZorRc VdSpm1HdlcReceiver::GetSs7Status(WORD (&anReply)[SS7_REPLY_WORDS])
{
    WORD cbReply = 0;
    (void)m_commands.Call(ZORSPM1_IO_HDLC_RECEIVER_SS7_GET_STATUS, nullptr, 0, anReply, sizeof(anReply),
                          VD_SPM_HDLC_TIMEOUT_MS, &cbReply);
    // The reply is judged by its size, 11 words or 22 bytes, and not by the result of the call.
    // cbReply starts at 0, so a call that brings no reply fails here, before word 0 is read as the
    // firmware's result.
    if (cbReply != sizeof(anReply))
    {
        return VD_RC_SPM1_HDLC_RX_SS7_SIZE;
    }
    return anReply[0] == 0 ? static_cast<ZorRc>(ZOR_S_OK) : VD_RC_SPM1_HDLC_RX_SS7_FAILED;
}

ZorRc VdSpm1HdlcReceiver::Ss7GetFilter(DWORD* pnFilter)
{
    WORD anReply[SS7_REPLY_WORDS] = {};
    const ZorRc rc = GetSs7Status(anReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Taken from the reply before the base method runs, which is left to fill pnFilter. If the
    // query fails, the stored filter stays as it was.
    m_nSs7Filter = anReply[SS7_WORD_FILTER];
    return VdHdlcReceiver::Ss7GetFilter(pnFilter);
}

ZorRc VdSpm1HdlcReceiver::Ss7GetReceiveStatus(DWORD* pcoFisu, DWORD* pcoLssu, DWORD* pcoMsu, BYTE* pStatus)
{
    WORD anReply[SS7_REPLY_WORDS] = {};
    const ZorRc rc = GetSs7Status(anReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The members change only after a good reply, so counters and FISU come from the same one.
    m_coFisu = Counter(anReply, SS7_WORD_FISU_COUNT);
    m_coLssu = Counter(anReply, SS7_WORD_LSSU_COUNT);
    m_coMsu = Counter(anReply, SS7_WORD_MSU_COUNT);
    // Each FISU octet fills the low byte of its own word; the first ends up lowest, so 0x11, 0x22,
    // 0x33 are packed as 0x332211.
    m_nLastFisu = (anReply[SS7_WORD_FISU] & LOW_BYTE) |
                  (anReply[SS7_WORD_FISU + 1] & LOW_BYTE) << BYTE_SHIFT |
                  (anReply[SS7_WORD_FISU + 2] & LOW_BYTE) << HALF_SHIFT;
    return VdHdlcReceiver::Ss7GetReceiveStatus(pcoFisu, pcoLssu, pcoMsu, pStatus);
}
