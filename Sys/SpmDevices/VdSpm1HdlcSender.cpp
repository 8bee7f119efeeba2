/*
 * Takes send, repeat and signal-unit requests from the application, queues them on path 0 and
 * passes one at a time to the firmware through the parent device's queue. A request gets its reply
 * when it is queued; later failures reach the application as events carrying its tag. SendData and
 * SendSS7Data start a request, and the firmware's notifications drive it from there: each piece
 * taken sends the next or ends the request. The request paths, init and flush change the current
 * frame's members under the driver mutex. OnConnect has to run before data is sent, because it
 * fetches the buffer size that limits the pieces.
 */
#include "Sys/SpmDevices/VdSpm1HdlcSender.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorClassRequestRecords.h>
#include <ZorHdlcIoctl.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"
#include "Sys/SpmDevices/VdSpm1HdlcSenderRc.h"

namespace
{
// The request and reply sizes that OnIoControl demands for each code handled here. A code left out
// of this table goes to the base class and never reaches OnSendRequest.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORHDLC_IO_SEND_DATA, sizeof(ZorFrameSendRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_SS7_SEND_DATA, sizeof(ZorHdlcSs7SendDataRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_START_REPEAT_DATA, sizeof(ZorFrameSendRequest), sizeof(ZorResultReply)},
    {ZORHDLC_IO_STOP_REPEAT_DATA, sizeof(ZorHandleRequest), sizeof(ZorResultReply)},
};

constexpr DWORD FCS_TYPE_16 = 0;
constexpr DWORD FCS_TYPE_32 = 1;
constexpr DWORD FILL_FLAGS = 1;
constexpr DWORD FILL_ONES = 2;
constexpr WORD FLAG_OCTET = 0x7E;
constexpr WORD ONES_OCTET = 0xFF;
constexpr WORD INIT_ONE = 1;
constexpr DWORD TIME_FILL_MAX = 0xFFFF;
// The start value of the 16-bit FCS, used for a frame's data and, in a separate calculation, for a
// signal unit's header.
constexpr WORD FCS_INITIAL = 0xFFFF;
constexpr DWORD FCS_CB = 2;

// A repeated frame is at most this long before the device's FCS.
constexpr DWORD REPEAT_MAX_CB = 10;
// A signal unit: the pad octet that makes its payload odd, its header octets and their FCS.
constexpr DWORD MSU_PAD_CB = 1;
constexpr DWORD MSU_HEADER_CB = 3;
// 3 header octets and 2 FCS octets make 5. PrepareUnit builds them in m_abSs7Trailer, which has
// room for 8.
constexpr DWORD MSU_TRAILER_CB = MSU_HEADER_CB + FCS_CB;

constexpr LONG EVENT_SHORT_FRAME = 2;

// The ping-pong size reply: a result word, then the size.
constexpr WORD PINGPONG_REPLY_CB = 4;

constexpr DWORD LOW_BYTE = 0xFF;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD BYTE_SHIFT = 8;
// This word goes to the firmware with every data command and its meaning depends on the command:
// for a frame it marks the last piece, for a signal unit it says that a pad octet is present, and
// with an empty repeat command it stops the repetition.
constexpr DWORD END_FLAG = 1;
constexpr DWORD NO_END_FLAG = 0;

// Request fields.
constexpr DWORD SEND_LENGTH = 20;
constexpr DWORD SEND_TAG = 24;
constexpr DWORD SEND_ADDRESS = 32;
constexpr DWORD SS7_LENGTH = 20;
// The header word sits where the other requests have their tag, so the tag and address of a signal
// unit lie 4 further on than SEND_TAG and SEND_ADDRESS.
constexpr DWORD SS7_HEADER = 24;
constexpr DWORD SS7_TAG = 28;
constexpr DWORD SS7_ADDRESS = 36;
// Keeps the three header octets of the word: 0xAB030201 becomes 0x030201.
constexpr DWORD SS7_HEADER_MASK = 0xFFFFFF;

// The sender's commands are the receiver's (task reference 0, 1000 ms, no flush of request path
// 0, enable and disable without a word), except that a non-zero result word carries the
// firmware's reason.
constexpr VdSpmFunctionProfile s_profile = {
    "VdSpm1HdlcSender",
    &VD_SPM_HDLC_LINK_CODES,
    false, // task reference 0
    VD_SPM_HDLC_TIMEOUT_MS,
    VD_RC_SPM_LINK_RESULT_SIZE,
    true, // the firmware's reason
    {VD_FILE_SPM1_HDLC_SENDER, VD_SPM1_HDLC_TX_FIRMWARE_FAILURE_LINE, VD_RC_SPM1_HDLC_TX_FIRMWARE},
    false, // no flush
    false, // no user words
    VD_RC_SPM1_HDLC_TX_INTERFACE,
    VD_RC_SPM1_HDLC_TX_MASK};
// The ping-pong size reply's result word.
constexpr VdSpmFirmwareFailure s_pingPongFailure = {
    VD_FILE_SPM1_HDLC_SENDER, VD_SPM1_HDLC_TX_PINGPONG_FAILURE_LINE, VD_RC_SPM1_HDLC_TX_FIRMWARE};
} // namespace

const VdClassInfo VdSpm1HdlcSender::s_ClassInfo = {"VdSpm1HdlcSender", &VdSpm1HdlcSender::Create,
                                                   &VdHdlcSender::s_ClassInfo, 0};

VdDevice* VdSpm1HdlcSender::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1HdlcSender>(pParent);
}

VdSpm1HdlcSender::VdSpm1HdlcSender()
    : m_cbAllocatedPingPongBufSize(0), m_bDeviceFcs(0), m_nInterFrameTimeFill(0), m_eFcsType(FCS_TYPE_16),
      m_pHdlcTxNext(nullptr), m_cbHdlcTxRemaining(0), m_abSs7Trailer{}, m_cbSs7Trailer(0),
      m_bHdlcTxFirmwareOption(0), m_nRequestTag(0), m_commands(*this, s_profile), m_nCurrentSerial(0),
      m_nCurrentCode(0)
{
    // QueueOnHost sends this handle with each data command, so the host's firmware can tell which
    // function the data is for.
    m_iLocalDevId = VdSpmFunctionHandle(VD_SPM1_HDLC_SENDER_FUNCTION);
}

const VdClassInfo* VdSpm1HdlcSender::GetClassInfo() const
{
    return &s_ClassInfo;
}

// --- Attributes ---------------------------------------------------------------------------------

ZorRc VdSpm1HdlcSender::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId != ZOR_ATTR_HDLC_SENDER_FIRMWARE_OPTION)
    {
        return VdHdlcSender::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BOOL;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcSender::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    // The size test comes before the test of the id, so it also holds for the base class's
    // attributes: a buffer under 4 octets is refused whatever the id.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_SPM1_HDLC_TX_ATTR_BUFFER;
    }
    if (nId != ZOR_ATTR_HDLC_SENDER_FIRMWARE_OPTION)
    {
        return VdHdlcSender::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    memcpy(pBuffer, &m_bHdlcTxFirmwareOption, sizeof(DWORD));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcSender::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_SPM1_HDLC_TX_ATTR_BUFFER;
    }
    if (nId != ZOR_ATTR_HDLC_SENDER_FIRMWARE_OPTION)
    {
        return VdHdlcSender::SetAttributeValue(nId, pValue, cbValue);
    }
    // The option is only stored here. It reaches the firmware in the block of the next
    // HdlcSenderInit, so a change after an init has no effect until another one.
    memcpy(&m_bHdlcTxFirmwareOption, pValue, sizeof(DWORD));
    return ZOR_S_OK;
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdSpm1HdlcSender::OnOpen()
{
    // The command channel opens first; if that fails, the base class is not opened. OnClose goes
    // through the two in the same order.
    const ZorRc rc = m_commands.Open();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return VdHdlcSender::OnOpen();
}

ZorRc VdSpm1HdlcSender::OnClose()
{
    m_commands.Close();
    return VdHdlcSender::OnClose();
}

ZorRc VdSpm1HdlcSender::SwReset()
{
    // The firmware drops what it holds; the request in execution and the queue stay.
    return m_commands.Reset();
}

ZorRc VdSpm1HdlcSender::OnEnable()
{
    return m_commands.Enable();
}

ZorRc VdSpm1HdlcSender::OnDisable()
{
    // When the device is not working with its host, disabling succeeds without a command. The cast
    // gives both branches the same type.
    return IsWorkingWithHost() ? m_commands.Disable() : static_cast<ZorRc>(ZOR_S_OK);
}

// Connects the pipe, then asks the firmware for the size of one ping-pong buffer. If the query
// fails, the method returns an error and the size from an earlier connect stays in force.
ZorRc VdSpm1HdlcSender::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                  DWORD cbMask)
{
    ZorRc rc =
        m_commands.SendConnectRecord(ZORDSP_SDK_IO_CONNECT, eInterface, hPipe, nCapacity, pMask, cbMask);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    WORD anReply[2] = {};
    WORD cbReply = 0;
    (void)m_commands.Call(ZORSPM1_IO_HDLC_SENDER_GET_PINGPONG_SIZE, nullptr, 0, anReply, sizeof(anReply),
                          VD_SPM_HDLC_TIMEOUT_MS, &cbReply);
    // The result of Call is dropped and the reply's length decides instead: cbReply starts at 0,
    // and only a reply of exactly two words passes. anReply must not be read before this test.
    if (cbReply != PINGPONG_REPLY_CB)
    {
        return VD_RC_SPM1_HDLC_TX_PINGPONG_REPLY;
    }
    if (anReply[0] != 0)
    {
        return VdSpmFunctionCommands::FirmwareFailure(anReply[0], s_pingPongFailure);
    }
    VdDriverLockGuard driverGuard; // the request paths read it under it
    m_cbAllocatedPingPongBufSize = anReply[1];
    return ZOR_S_OK;
}

// Leaves m_cbAllocatedPingPongBufSize alone, so the size from the last OnConnect remains until the
// next one replaces it.
ZorRc VdSpm1HdlcSender::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                     DWORD cbMask)
{
    return m_commands.SendConnectRecord(ZORDSP_SDK_IO_DISCONNECT, eInterface, hPipe, nCapacity, pMask,
                                        cbMask);
}

// --- Init ---------------------------------------------------------------------------------------

ZorRc VdSpm1HdlcSender::HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                       DWORD nHdlcOption, DWORD bDeviceFcs)
{
    if (eFcsType != FCS_TYPE_16 && eFcsType != FCS_TYPE_32)
    {
        return VD_RC_SPM1_HDLC_TX_FCS_TYPE;
    }
    // The value travels to the firmware as one word, so 1 to 65535 is the whole range that the
    // cast below can carry without loss.
    if (nInterFrameTimeFill < 1 || nInterFrameTimeFill > TIME_FILL_MAX)
    {
        OSA_TRACE("HdlcSenderInit(): nInterFrameTimeFill is out of range (%d)\n", (int)nInterFrameTimeFill);
        return VD_RC_SPM1_HDLC_TX_TIME_FILL;
    }
    // A 32-bit FCS is a known type with its own error code. It is tested after the time fill, so a
    // request wrong in both respects reports the time fill.
    if (eFcsType == FCS_TYPE_32)
    {
        return VD_RC_SPM1_HDLC_TX_FCS32;
    }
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
        return VD_RC_SPM1_HDLC_TX_FILL;
    }
    // The order of the five words is the layout of the init command. The firmware option is taken
    // from the attribute as it stands at this moment.
    const WORD anBlock[] = {nFlag, static_cast<WORD>(nHdlcOption & LOW_HALF),
                            static_cast<WORD>(m_bHdlcTxFirmwareOption & LOW_HALF),
                            static_cast<WORD>(nInterFrameTimeFill), INIT_ONE};
    {
        // The firmware forgets the frame under way; the request stays until it is flushed.
        VdDriverLockGuard driverGuard;
        // Clears the busy mark but leaves m_nCurrentSerial set, because the request is still at
        // the head of the path and a flush or a later notification has to end it. The settings are
        // stored before the firmware answers and stay even if it refuses the init. The guard's
        // block closes before the command, so this guard does not hold the mutex during the wait
        // for the reply.
        ForgetFrame();
        m_nInterFrameTimeFill = nInterFrameTimeFill;
        m_eFcsType = eFcsType;
        m_bDeviceFcs = static_cast<WORD>(bDeviceFcs & LOW_HALF);
    }
    return m_commands.CommandRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

// --- Requests -----------------------------------------------------------------------------------

DWORD VdSpm1HdlcSender::FrameOctets(DWORD cbData) const
{
    // The sum can wrap: with the device's FCS on, 0xFFFFFFFF gives 1. Callers therefore also
    // compare cbData itself with their limit.
    return cbData + (m_bDeviceFcs != 0 ? FCS_CB : 0);
}

DWORD VdSpm1HdlcSender::UnitOctets(DWORD cbData) const
{
    // The pad is added when data and FCS together are odd. With the device's FCS on, 4 data octets
    // give 6, no pad and 11 in all; 3 give 5, a pad and also 11.
    const DWORD cbWithFcs = FrameOctets(cbData);
    return cbWithFcs + cbWithFcs % 2 * MSU_PAD_CB + MSU_TRAILER_CB;
}

ZorRc VdSpm1HdlcSender::CheckUnitFitsBuffer(DWORD cbData, ZorRc rcRefused) const
{
    // The largest payload the unit can have (with a pad octet) must fit one buffer; the first
    // test keeps the sum from wrapping.
    if (cbData > m_cbAllocatedPingPongBufSize)
    {
        return rcRefused;
    }
    // The pad is counted even if this unit needs none, so the limit can be one octet stricter than
    // UnitOctets. Without the device's FCS, 58 data octets count as 64 and are refused for a
    // buffer of 63, though the unit itself would take 63.
    const DWORD cbLargest = FrameOctets(cbData) + MSU_PAD_CB + MSU_TRAILER_CB;
    return cbLargest > m_cbAllocatedPingPongBufSize ? rcRefused : static_cast<ZorRc>(ZOR_S_OK);
}

// Locks the application's data, queues the request and completes the IRP with the outcome. A
// request without data is refused like one whose memory cannot be locked. The tag becomes the
// queued request's first word and nWord1 carries a signal unit's header; SendData and SendSS7Data
// later work from the request's own data area, not from this address.
LONG VdSpm1HdlcSender::QueueRequest(OsaIrp* pIrp, DWORD nCode, DWORD cbData, DWORD nTag, DWORD nAddress,
                                    DWORD nWord1)
{
    OsaUMD umd = {};
    const void* pData =
        cbData == 0
            ? nullptr
            : OsaLockUserMemory(&umd, reinterpret_cast<void*>(static_cast<uintptr_t>(nAddress)), cbData);
    if (pData == nullptr)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM1_HDLC_TX_DATA);
    }
    const ZorRc rc = StartOrQueueVdIrp(nCode, nTag, 0, pData, cbData, nWord1, 0, 0);
    (void)OsaUnlockUserMemory(&umd);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

LONG VdSpm1HdlcSender::OnSendRequest(OsaIrp* pIrp, DWORD nCode)
{
    // The request paths and the notifications meet on the current frame under the driver mutex.
    VdDriverLockGuard driverGuard;
    if (!IsWorkingWithHost())
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM1_HDLC_TX_NOT_WORKING);
    }
    // A stop goes straight to the host. Queued on path 0 it would wait behind the very repeat
    // request that it is meant to end.
    if (nCode == ZORHDLC_IO_STOP_REPEAT_DATA)
    {
        return VdHdlcCompleteWithResult(pIrp, StopRepeatData());
    }
    if (nCode == ZORHDLC_IO_SS7_SEND_DATA)
    {
        const DWORD cbData = VdHdlcRequestWord(pIrp, SS7_LENGTH);
        ZorRc rc = CheckUnitFitsBuffer(cbData, VD_RC_SPM1_HDLC_TX_MSU_PINGPONG);
        // The ping-pong test has already bounded cbData by a 16-bit size, so UnitOctets cannot
        // wrap here.
        if (rc == ZOR_S_OK && UnitOctets(cbData) > VD_IOBUFFER_CB)
        {
            rc = VD_RC_SPM1_HDLC_TX_TOO_LONG;
        }
        if (rc != ZOR_S_OK)
        {
            return VdHdlcCompleteWithResult(pIrp, rc);
        }
        return QueueRequest(pIrp, nCode, cbData, VdHdlcRequestWord(pIrp, SS7_TAG),
                            VdHdlcRequestWord(pIrp, SS7_ADDRESS),
                            VdHdlcRequestWord(pIrp, SS7_HEADER) & SS7_HEADER_MASK);
    }
    const DWORD cbData = VdHdlcRequestWord(pIrp, SEND_LENGTH);
    // Without a ping-pong buffer a frame's pieces would be empty; a repeated frame goes whole.
    if (nCode == ZORHDLC_IO_SEND_DATA && m_cbAllocatedPingPongBufSize == 0)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM1_HDLC_TX_NO_PINGPONG);
    }
    // The second test catches lengths for which FrameOctets wraps to a small number.
    if (FrameOctets(cbData) > VD_IOBUFFER_CB || cbData > VD_IOBUFFER_CB)
    {
        return VdHdlcCompleteWithResult(pIrp, VD_RC_SPM1_HDLC_TX_TOO_LONG);
    }
    return QueueRequest(pIrp, nCode, cbData, VdHdlcRequestWord(pIrp, SEND_TAG),
                        VdHdlcRequestWord(pIrp, SEND_ADDRESS), 0);
}

LONG VdSpm1HdlcSender::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    const VdHdlcRequestSizes* pSizes = VdHdlcFindRequest(s_aRequestSizes, nCode);
    if (pSizes == nullptr)
    {
        return VdHdlcSender::OnIoControl(pIrp);
    }
    // The fields are read at fixed offsets, so the sizes have to match exactly. A mismatch
    // completes the IRP with a status and no reply data, unlike the later refusals, which return a
    // result.
    if (!VdHdlcHasExactSizes(pIrp, *pSizes))
    {
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    return OnSendRequest(pIrp, nCode);
}

// Puts one data command on the parent's queue, addressed by this sender's handle. A failure is
// traced and returned; what becomes of the request is up to the caller, since Begin gives it up
// while OnPieceTaken keeps it.
ZorRc VdSpm1HdlcSender::QueueOnHost(WORD nFirmwareCode, DWORD nTaskRef, const BYTE* pData, DWORD cbData,
                                    DWORD bEndFlag)
{
    VdDevice* pHost = GetParent();
    const ZorRc rc = pHost == nullptr
                         ? VD_RC_SPM1_HDLC_TX_NO_HOST
                         : pHost->StartOrQueueVdIrp(nFirmwareCode, nTaskRef, 0, pData, cbData,
                                                    static_cast<DWORD>(m_iLocalDevId), bEndFlag, 0);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdSpm1HdlcSender[%d]: the processor refused %u octets of command %.4X, result = %#X\n",
                  (int)GetInstance(), (unsigned)cbData, (unsigned)nFirmwareCode, (unsigned)rc);
    }
    return rc;
}

void VdSpm1HdlcSender::AppendFcs(BYTE* pData, DWORD* pcbData) const
{
    if (m_bDeviceFcs == 0)
    {
        return;
    }
    // Calculated over the octets present at the call and written behind them, low octet first:
    // 0x1234 is stored as 0x34, 0x12. The caller must have made sure of two free octets.
    const WORD nFcs = VdHdlcDevice::CalcFcs16(FCS_INITIAL, pData, *pcbData);
    pData[(*pcbData)++] = static_cast<BYTE>(nFcs & LOW_BYTE);
    pData[(*pcbData)++] = static_cast<BYTE>(nFcs >> BYTE_SHIFT);
}

// With a buffer of 64 a frame of 200 goes as 64, 64, 36 and 36: 200 and 136 are at least two
// buffers, 72 is halved and the last 36 fit. An odd rest of 73 splits into 36 and 37. A buffer
// size of 0 would give empty pieces without end, which is why PrepareFrame refuses it.
DWORD VdSpm1HdlcSender::NextPieceSize(DWORD cbLeft) const
{
    const DWORD cbBuffer = m_cbAllocatedPingPongBufSize;
    if (cbLeft <= cbBuffer)
    {
        return cbLeft;
    }
    // Two pieces of half the rest rather than a full one and a short tail.
    return cbLeft < 2 * cbBuffer ? cbLeft / 2 : cbBuffer;
}

// Repeats checks made when the request was queued, because an init or a connect may since have
// changed the FCS setting or the buffer size. The FCS is appended only after every check has
// passed, so a refused request's data stays unchanged.
ZorRc VdSpm1HdlcSender::PrepareFrame(VdIrp* pIrp, WORD* pnFirmwareCode, DWORD* pcbFrame)
{
    const DWORD cbData = pIrp->m_cbIoBuffer;
    if (pIrp->m_nCode == ZORHDLC_IO_SEND_DATA)
    {
        *pnFirmwareCode = ZORSPM1_IO_HDLC_SENDER_SEND_DATA;
        // The FCS must fit the request's data area behind the frame.
        if (cbData > VD_IOBUFFER_CB || FrameOctets(cbData) > VD_IOBUFFER_CB)
        {
            return VD_RC_SPM1_HDLC_TX_START_TOO_LONG;
        }
    }
    else if (pIrp->m_nCode == ZORHDLC_IO_START_REPEAT_DATA)
    {
        *pnFirmwareCode = ZORSPM1_IO_HDLC_SENDER_REPEAT_DATA;
        // The limit for repeated frames is tested only here, so a longer one is accepted into the
        // queue and refused by event when it starts. The device's FCS may bring 10 octets to 12.
        if (cbData > REPEAT_MAX_CB)
        {
            return VD_RC_SPM1_HDLC_TX_START_REPEAT_TOO_LONG;
        }
    }
    else
    {
        return VD_RC_SPM1_HDLC_TX_START_CODE;
    }
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_SPM1_HDLC_TX_START_NOT_WORKING;
    }
    if (m_bIsHdlcTxBusy != 0)
    {
        return VD_RC_SPM1_HDLC_TX_START_BUSY;
    }
    if (*pnFirmwareCode == ZORSPM1_IO_HDLC_SENDER_SEND_DATA && m_cbAllocatedPingPongBufSize == 0)
    {
        return VD_RC_SPM1_HDLC_TX_START_NO_PINGPONG;
    }
    *pcbFrame = cbData;
    AppendFcs(pIrp->m_sqIoBuffer, pcbFrame);
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcSender::SendData(VdIrp* pIrp)
{
    WORD nFirmwareCode = 0;
    DWORD cbFrame = 0;
    const ZorRc rc = PrepareFrame(pIrp, &nFirmwareCode, &cbFrame);
    if (rc != ZOR_S_OK)
    {
        Refuse(pIrp->m_nFirstWord, pIrp->m_nSerial, rc);
        return rc;
    }
    const DWORD cbPiece =
        nFirmwareCode == ZORSPM1_IO_HDLC_SENDER_SEND_DATA ? NextPieceSize(cbFrame) : cbFrame;
    // The rest is noted before Begin, which clears it again if the host refuses the first piece.
    // For 200 octets and a buffer of 64 the remainder is 136 and the pointer stands at octet 64; a
    // frame that fits has 0 and no pointer.
    m_cbHdlcTxRemaining = static_cast<int16_t>(cbFrame - cbPiece);
    m_pHdlcTxNext = cbPiece < cbFrame ? pIrp->m_sqIoBuffer + cbPiece : nullptr;
    return Begin(pIrp, nFirmwareCode, pIrp->m_sqIoBuffer, cbPiece,
                 cbPiece < cbFrame ? NO_END_FLAG : END_FLAG);
}

ZorRc VdSpm1HdlcSender::PrepareUnit(VdIrp* pIrp, DWORD* pcbUnit, DWORD* pbPad)
{
    const DWORD cbData = pIrp->m_cbIoBuffer;
    if (ZOR_FAILED(CheckUnitFitsBuffer(cbData, VD_RC_SPM1_HDLC_TX_START_MSU_TOO_LONG)) ||
        UnitOctets(cbData) > VD_IOBUFFER_CB)
    {
        return VD_RC_SPM1_HDLC_TX_START_MSU_TOO_LONG;
    }
    if (m_eFcsType != FCS_TYPE_16)
    {
        OSA_TRACE("Only CRC16 is supported by this function\n");
        return VD_RC_SPM1_HDLC_TX_START_FCS_TYPE;
    }
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_SPM1_HDLC_TX_START_NOT_WORKING;
    }
    if (m_bIsHdlcTxBusy != 0)
    {
        return VD_RC_SPM1_HDLC_TX_START_BUSY;
    }
    // The header's lowest octet goes first: 0x030201 is stored as 01, 02, 03.
    for (DWORD i = 0; i < MSU_HEADER_CB; ++i)
    {
        m_abSs7Trailer[i] = static_cast<BYTE>(pIrp->m_nWord1 >> (i * BYTE_SHIFT));
    }
    // The header has its own FCS, calculated even when the init did not ask for the device's FCS
    // on the data.
    const WORD nHeaderFcs = VdHdlcDevice::CalcFcs16(FCS_INITIAL, m_abSs7Trailer, MSU_HEADER_CB);
    m_abSs7Trailer[MSU_HEADER_CB] = static_cast<BYTE>(nHeaderFcs & LOW_BYTE);
    m_abSs7Trailer[MSU_HEADER_CB + 1] = static_cast<BYTE>(nHeaderFcs >> BYTE_SHIFT);
    m_cbSs7Trailer = MSU_TRAILER_CB;
    BYTE* pData = pIrp->m_sqIoBuffer;
    DWORD cbUnit = cbData;
    // The FCS goes on before the pad, so it does not cover the pad octet. The pad then makes the
    // length even, and the trailer starts at an even offset.
    AppendFcs(pData, &cbUnit);
    *pbPad = cbUnit % 2 != 0 ? END_FLAG : NO_END_FLAG;
    if (*pbPad != 0)
    {
        pData[cbUnit++] = 0; // the pad octet; the firmware drops it
    }
    memcpy(pData + cbUnit, m_abSs7Trailer, m_cbSs7Trailer);
    *pcbUnit = cbUnit + m_cbSs7Trailer;
    return ZOR_S_OK;
}

ZorRc VdSpm1HdlcSender::SendSS7Data(VdIrp* pIrp)
{
    DWORD cbUnit = 0;
    DWORD bPad = 0;
    const ZorRc rc = PrepareUnit(pIrp, &cbUnit, &bPad);
    if (rc != ZOR_S_OK)
    {
        Refuse(pIrp->m_nFirstWord, pIrp->m_nSerial, rc);
        return rc;
    }
    // With nothing remaining, the first piece-taken notification ends the request.
    m_cbHdlcTxRemaining = 0;
    m_pHdlcTxNext = nullptr;
    return Begin(pIrp, ZORSPM1_IO_HDLC_SENDER_SS7_MSU, pIrp->m_sqIoBuffer, cbUnit, bPad);
}

ZorRc VdSpm1HdlcSender::Begin(VdIrp* pIrp, WORD nFirmwareCode, const BYTE* pData, DWORD cbPiece,
                              DWORD bEndFlag)
{
    // The request is recorded before its first piece is queued, because OnPieceTaken ignores
    // notifications while the serial is 0. The tag also serves as the task reference of the
    // command.
    m_bIsHdlcTxBusy = 1;
    m_nCurrentSerial = pIrp->m_nSerial;
    m_nCurrentCode = pIrp->m_nCode;
    m_nRequestTag = static_cast<LONG>(pIrp->m_nFirstWord);
    const ZorRc rc = QueueOnHost(nFirmwareCode, pIrp->m_nFirstWord, pData, cbPiece, bEndFlag);
    if (rc == ZOR_S_OK)
    {
        return ZOR_S_OK;
    }
    // The firmware got nothing of the request: it is refused like one that failed a check.
    ForgetFrame();
    // Cleared before Refuse, which starts the next request: clearing afterwards would wipe out
    // that request's serial and code.
    m_nCurrentSerial = 0;
    m_nCurrentCode = 0;
    Refuse(pIrp->m_nFirstWord, pIrp->m_nSerial, rc);
    return rc;
}

void VdSpm1HdlcSender::Refuse(DWORD nTag, DWORD nSerial, ZorRc rc)
{
    OSA_TRACE("VdSpm1HdlcSender[%d]: request of tag %u not sent (%#X)\n", (int)GetInstance(), (unsigned)nTag,
              (unsigned)rc);
    // The application had its reply when the request was queued: the event tells it, and the
    // requests behind this one go on.
    (void)PostEvent(static_cast<LONG>(nTag), VD_HDLC_TX_EVENT_DATA_LOST,
                    static_cast<LONG>(ZorRcGetReason(rc)));
    // Removes the refused request by its own serial and not by m_nCurrentSerial, so a refusal
    // because the sender is busy leaves the frame under way alone.
    UnqueueAndStartNextVdIrp(0, nSerial);
}

ZorRc VdSpm1HdlcSender::StopRepeatData()
{
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_SPM1_HDLC_TX_NOT_WORKING;
    }
    // The firmware's notification 141 ends the repeat request.
    return QueueOnHost(ZORSPM1_IO_HDLC_SENDER_REPEAT_DATA, 0, nullptr, 0, END_FLAG);
}

// Leaves the serial and code of the current request; callers that also give up the request clear
// those themselves.
void VdSpm1HdlcSender::ForgetFrame()
{
    m_bIsHdlcTxBusy = 0;
    m_cbHdlcTxRemaining = 0;
    m_pHdlcTxNext = nullptr;
}

void VdSpm1HdlcSender::Flush()
{
    VdDriverLockGuard driverGuard;
    // With the serial at 0 afterwards, late notifications for a flushed request find nothing to
    // continue or end.
    FlushVdIrpPath(0);
    ForgetFrame();
    m_nCurrentSerial = 0;
    m_nCurrentCode = 0;
}

void VdSpm1HdlcSender::EndCurrentRequest()
{
    // Cleared first: ending starts the next request, which sets them anew.
    const DWORD nSerial = m_nCurrentSerial;
    ForgetFrame();
    m_nCurrentSerial = 0;
    m_nCurrentCode = 0;
    UnqueueAndStartNextVdIrp(0, nSerial);
}

// --- Notifications ------------------------------------------------------------------------------

void VdSpm1HdlcSender::OnPieceTaken(DWORD nTaskRef)
{
    if (m_nCurrentSerial == 0 || m_nCurrentCode == ZORHDLC_IO_START_REPEAT_DATA)
    {
        return; // after a flush, or for a repeated frame: no frame waits for this piece
    }
    // This notification was for the last piece. The request leaves the path only now, since the
    // pieces are read from its data area until then.
    if (m_cbHdlcTxRemaining <= 0)
    {
        EndCurrentRequest();
        return;
    }
    const DWORD cbLeft = static_cast<DWORD>(m_cbHdlcTxRemaining);
    const DWORD cbPiece = NextPieceSize(cbLeft);
    const ZorRc rc = QueueOnHost(ZORSPM1_IO_HDLC_SENDER_SEND_DATA, nTaskRef, m_pHdlcTxNext, cbPiece,
                                 cbPiece == cbLeft ? END_FLAG : NO_END_FLAG);
    if (ZOR_FAILED(rc))
    {
        // The sender stays busy until an init; a flush then frees the path.
        (void)PostEvent(m_nRequestTag, VD_HDLC_TX_EVENT_DATA_LOST, static_cast<LONG>(ZorRcGetReason(rc)));
        return;
    }
    // The position moves only once the host has accepted the piece. With 72 left and a buffer of
    // 64, 36 go now and 36 remain for the next notification, which sends them with the end flag.
    m_cbHdlcTxRemaining = static_cast<int16_t>(cbLeft - cbPiece);
    m_pHdlcTxNext = m_cbHdlcTxRemaining != 0 ? m_pHdlcTxNext + cbPiece : nullptr;
}

ZorRc VdSpm1HdlcSender::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                       const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    switch (nCode)
    {
    case ZORDSP_SDK_EVENT_COMMAND_COMPLETE:
        m_commands.StoreReply(pWords, nWords);
        return ZOR_S_OK;
    case ZORSPM1_NOTIFY_HDLC_SENDER_PIECE_TAKEN:
        OnPieceTaken(nTaskRef);
        return ZOR_S_OK;
    // An underrun is only reported and does not end the request. m_nRequestTag is not cleared when
    // a request ends, so an event arriving after that still carries the last started request's
    // tag.
    case ZORSPM1_NOTIFY_HDLC_SENDER_BUF_UNDERRUN:
        return PostEvent(m_nRequestTag, VD_HDLC_TX_EVENT_UNDERRUN,
                         static_cast<LONG>(hDspDevHandle & LOW_HALF));
    case ZORSPM1_NOTIFY_HDLC_SENDER_SHORT_FRAME:
        return PostEvent(m_nRequestTag, EVENT_SHORT_FRAME, static_cast<LONG>(hDspDevHandle & LOW_HALF));
    case ZORSPM1_NOTIFY_HDLC_SENDER_REPEAT_STOPPED:
        // The code is checked as well as the serial, so a late stop notification cannot end a send
        // request that has started in the meantime.
        if (m_nCurrentSerial != 0 && m_nCurrentCode == ZORHDLC_IO_START_REPEAT_DATA)
        {
            EndCurrentRequest();
        }
        return ZOR_S_OK;
    default:
        return VdHdlcSender::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                            hDspDevHandle, bOddByte);
    }
}
