/*
 * Carries an application's commands to its program on the signal processor and hands that
 * program's notifications back. OnIoControl splits requests into notification reads, queued
 * commands and synchronous ones. Synchronous commands run through RunSynchronous, queued ones
 * through OnStartVdIrp and SendQueued; both enter m_replyOrder before they go out, because
 * OnDeviceNotify uses that order to decide whose reply has arrived. m_sendLock keeps the two kinds
 * apart, and m_bStartWaiting leaves a start that found the lock taken to its holder. Other
 * notifications wait in the FIFO until ReadNotifyData takes them.
 */
#include "Sys/SpmDevices/VdUserApplication.h"

#include <new>
#include <string.h>

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/SpmDevices/VdUserApplicationRc.h"

namespace
{
constexpr LONG NO_LOCAL_DEV_ID = -1;
// The two event codes match the positions of their texts in s_apszEventTexts, so codes and texts
// must be reordered together.
constexpr LONG EVENT_NOTIFY_DATA = 0;
constexpr LONG EVENT_FIFO_OVERRUN = 1;
constexpr DWORD REASON_DATA_TRUNCATED = 29;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD HALF_SHIFT = 32;
constexpr DWORD END_FLAG = 1;

// ZORDSP_IO_CONTROL: request fields, the command from byte 36; reply fields.
constexpr size_t AT_COMMAND_CB = 20;
constexpr size_t AT_REPLY_CAPACITY = 24;
constexpr size_t AT_TASK_REF = 28;
constexpr size_t AT_TIMEOUT = 32;
constexpr size_t AT_COMMAND = 36;
constexpr size_t REPLY_RESULT = 8;
// The size field is two bytes wide: it fills bytes 12 and 13, and the reply data follows directly
// at 14.
constexpr size_t REPLY_SIZE = 12;
constexpr size_t REPLY_DATA = 14;
// ZORDSP_IO_READ_DATA: request fields; reply fields.
constexpr size_t AT_BUFFER_CB = 24;
constexpr size_t AT_BUFFER_ADDRESS = 28;
constexpr size_t REPLY_NOTIFY_CB = 8;
constexpr size_t REPLY_NOTIFY_CODE = 12;

// A control code added here also needs its own branch in OnIoControl, which treats everything
// except ZORDSP_IO_READ_DATA as a command.
const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORDSP_IO_CONTROL, sizeof(ZorDspIoControlRequest), sizeof(ZorDspIoControlReply)},
    {ZORDSP_IO_READ_DATA, sizeof(ZorDspReadDataRequest), sizeof(ZorDspReadDataReply)},
};

const char* const s_apszEventTexts[] = {
    "DSP User Application Notify Data is available",
    "DSP User Application Notify Data Fifo Overrun. User application is too slow extracting data from the "
    "driver",
};
const char* const s_pszTruncatedText =
    "DSP User application has transferred a data buffer that is too large. Data is truncated.";

bool IsCommandSize(DWORD cbCommand)
{
    return cbCommand >= VD_USER_APP_COMMAND_MIN_CB && cbCommand <= VD_USER_APP_COMMAND_MAX_CB;
}
} // namespace

const VdClassInfo VdUserApplication::s_ClassInfo = {"VdUserApplication", &VdUserApplication::Create,
                                                    &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdUserApplication::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdUserApplication>(pParent);
}

// The DSP handle is the processor's table slot alone.
VdUserApplication::VdUserApplication()
    : VdSpmLogicalDevice(VD_USER_APPLICATION_FUNCTION), m_pNotifyDataFifo(nullptr), m_nNotifySequence(0),
      m_coLostNotifyData(0), m_bQueuedCommandPending(false), m_bStartWaiting(false)
{
    m_iLocalDevId = 0;
}

VdUserApplication::~VdUserApplication()
{
    delete m_pNotifyDataFifo;
}

const VdClassInfo* VdUserApplication::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdUserApplication::GetApiDeviceType() const
{
    return ZOR_DEVICE_USER_APPLICATION;
}

ZorRc VdUserApplication::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEventTexts, sizeof(s_apszEventTexts) / sizeof(s_apszEventTexts[0]), nEventCode,
                     VD_RC_USER_APP_NO_EVENT_TEXT, ppszText);
}

ZorRc VdUserApplication::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                           const char** ppszText)
{
    const DWORD nReason = ZorRcGetReason(rcReason);
    // Common reasons go straight to VdLogicalDevice. Of the class's own reasons only 29 has a
    // text; 30, for example, ends in the refusal below.
    if (nReason < ZOR_RC_FIRST_CLASS_REASON)
    {
        return VdLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
    }
    if (nReason == REASON_DATA_TRUNCATED)
    {
        *ppszText = s_pszTruncatedText;
        return ZOR_S_OK;
    }
    return VD_RC_USER_APP_NO_REASON_TEXT;
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdUserApplication::OnInit()
{
    ZorRc rc = VdSpmLogicalDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    m_pNotifyDataFifo = new (std::nothrow) VdFsFifo();
    // A failed allocation and a failed Init share this exit, as deleting a null pointer does
    // nothing. The pointer must be null again afterwards: the destructor deletes it, and storing
    // and reading test it to see whether there is a FIFO.
    if (m_pNotifyDataFifo == nullptr ||
        !m_pNotifyDataFifo->Init(VD_USER_APP_FIFO_ENTRIES, VD_USER_APP_FIFO_CB))
    {
        delete m_pNotifyDataFifo;
        m_pNotifyDataFifo = nullptr;
        return VD_RC_USER_APP_NO_FIFO;
    }
    return ZOR_S_OK;
}

// Unlike the base, no flush of the request path: it is empty when the device is opened.
ZorRc VdUserApplication::OnOpen()
{
    if (m_iLocalDevId == NO_LOCAL_DEV_ID)
    {
        OSA_TRACE("Local Dev Id was not set. Using m_nEventSourceId (%d) as default.\n",
                  (int)GetEventSourceId());
        m_iLocalDevId = GetEventSourceId();
    }
    const ZorRc rc = RunSynchronous([this] { return DspIoControlRc(ZORDSP_SDK_IO_OPEN, nullptr, 0); });
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Reached only after the firmware accepted the open command. The call names VdLogicalDevice
    // and so passes over the open step of the direct base.
    return VdLogicalDevice::OnOpen();
}

ZorRc VdUserApplication::SwReset()
{
    // The qualified name matters: a plain SwReset() would be a virtual call back into this
    // override, which would then try to take m_sendLock a second time on the same thread. The
    // enable, disable, connect and disconnect overrides follow the same pattern.
    return RunSynchronous([this] { return VdSpmLogicalDevice::SwReset(); });
}

// No queued command starts any more; the base ends a wait in progress before its own command,
// so it cannot take the send lock, which that wait holds.
ZorRc VdUserApplication::OnClose()
{
    FlushVdIrpPath(0);
    return VdSpmLogicalDevice::OnClose();
}

ZorRc VdUserApplication::OnEnable()
{
    return RunSynchronous([this] { return VdSpmLogicalDevice::OnEnable(); });
}

ZorRc VdUserApplication::OnDisable()
{
    return RunSynchronous([this] { return VdSpmLogicalDevice::OnDisable(); });
}

ZorRc VdUserApplication::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                   DWORD cbMask)
{
    // Capturing by reference is sound because RunSynchronous calls the function before it returns
    // and does not keep it.
    return RunSynchronous(
        [&] { return VdSpmLogicalDevice::OnConnect(eInterface, hPipe, nCapacity, pMask, cbMask); });
}

ZorRc VdUserApplication::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                      DWORD cbMask)
{
    return RunSynchronous(
        [&] { return VdSpmLogicalDevice::OnDisconnect(eInterface, hPipe, nCapacity, pMask, cbMask); });
}

// --- Commands -----------------------------------------------------------------------------------

template <class Fn> ZorRc VdUserApplication::RunSynchronous(Fn fn)
{
    // Holds m_sendLock from the record's entry to the end of the round trip, so the order in
    // m_replyOrder equals the order of sending. The function passed in must not call
    // RunSynchronous itself, since the lock is not recursive.
    ZorRc rc = ZOR_S_OK;
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        if (!m_replyOrder.Expect(VdUserReplyOrder::SYNCHRONOUS))
        {
            return VD_RC_USER_APP_QUEUED_TOO_MANY;
        }
        rc = fn();
        // Its reply took the record's entry; a command that got none (refused, timed out) leaves it.
        m_replyOrder.Forget(VdUserReplyOrder::SYNCHRONOUS);
    }
    // Must stay outside the block above: the restart leads to OnStartVdIrp, which tries the same
    // lock and needs it to be free.
    StartWaitingCommand();
    return rc;
}

ZorRc VdUserApplication::IoControlSynchronous(const BYTE* pCommand, DWORD cbCommand, DWORD cbCapacity,
                                              DWORD nTimeoutMs, BYTE* pReply, WORD* pcbReply)
{
    *pcbReply = 0;
    if (!IsCommandSize(cbCommand))
    {
        return VD_RC_USER_APP_COMMAND_SIZE;
    }
    WORD nCode = 0;
    memcpy(&nCode, pCommand, sizeof(nCode));
    // Only the low 16 bits of the capacity count, and the result is capped at 1984. A capacity of
    // 3000 gives 1984, 100 stays 100, and 0x10010 gives 16.
    const DWORD cbLimit = cbCapacity & LOW_HALF;
    const DWORD cbBuffer = cbLimit < VD_USER_APP_DATA_MAX_CB ? cbLimit : VD_USER_APP_DATA_MAX_CB;
    return RunSynchronous(
        [&]
        {
            // The code travels as its own argument, so the payload starts two bytes in and is two
            // bytes shorter. A 6-byte command sends its code and 4 data bytes; a 2-byte command
            // sends the code with a length of 0.
            return DspIoControlCall(nCode, pCommand + sizeof(nCode),
                                    static_cast<WORD>(cbCommand - sizeof(nCode)), pReply, cbBuffer,
                                    nTimeoutMs, pcbReply);
        });
}

ZorRc VdUserApplication::IoControlQueued(const BYTE* pCommand, DWORD cbCommand, DWORD nTaskRef)
{
    // Checked before queuing because SendQueued later copies the two code bytes and subtracts
    // their size without a test of its own.
    if (!IsCommandSize(cbCommand))
    {
        return VD_RC_USER_APP_COMMAND_SIZE;
    }
    // The command is queued whole, with its code still in front; SendQueued separates the two when
    // the request's turn comes.
    return StartOrQueueVdIrp(ZORDSP_IO_CONTROL, nTaskRef, 0, pCommand, cbCommand, 0, 0, 0);
}

ZorRc VdUserApplication::OnStartVdIrp(int eIrpType, VdIrp* pIrp)
{
    if (pIrp->m_nCode != ZORDSP_IO_CONTROL)
    {
        return VdSpmLogicalDevice::OnStartVdIrp(eIrpType, pIrp);
    }
    if (m_replyOrder.IsOutstanding(pIrp->m_nSerial))
    {
        return ZOR_S_PENDING; // started already; a second start after the lock was let go
    }
    // The flag has to be raised before the lock is tried. If it were raised after a failed try,
    // the holder could let go and look at the flag in between, find it down, and leave this
    // request with nobody to start it.
    m_bStartWaiting.store(true);
    // Only tried, never waited for: the lock's holder may be in the middle of a round trip, and
    // this method runs under the driver-wide mutex.
    std::unique_lock<std::mutex> send(m_sendLock, std::try_to_lock);
    if (!send.owns_lock())
    {
        return ZOR_S_PENDING; // the synchronous command's caller starts it when it lets go
    }
    m_bStartWaiting.store(false);
    return SendQueued(pIrp);
}

void VdUserApplication::StartWaitingCommand()
{
    // Exchange reads and clears the flag in one step, so of several callers arriving together only
    // one restarts the request. If the request was started in the meantime, the IsOutstanding test
    // in OnStartVdIrp turns the second start away.
    if (m_bStartWaiting.exchange(false))
    {
        RestartCurrentVdIrp(0);
    }
}

ZorRc VdUserApplication::SendQueued(VdIrp* pIrp)
{
    const DWORD nSerial = pIrp->m_nSerial;
    WORD nCode = 0;
    memcpy(&nCode, pIrp->m_sqIoBuffer, sizeof(nCode));
    VdDevice* pHost = GetParent();
    // rc holds the failure of the step about to be tried: first no working host, then no room in
    // the record, and at last the host's own answer.
    ZorRc rc = VD_RC_USER_APP_QUEUED_NO_HOST;
    if (pHost != nullptr && pHost->GetState() == ZOR_DEVICE_WORKING)
    {
        rc = VD_RC_USER_APP_QUEUED_TOO_MANY;
        // Recorded before the hand-over, because the reply may arrive before StartOrQueueVdIrp
        // returns and OnDeviceNotify must then find the entry.
        if (m_replyOrder.Expect(nSerial))
        {
            m_bQueuedCommandPending.store(true);
            rc = pHost->StartOrQueueVdIrp(
                nCode, pIrp->m_nFirstWord, VD_DSP_COMMAND_PATH, pIrp->m_sqIoBuffer + sizeof(nCode),
                pIrp->m_cbIoBuffer - sizeof(nCode), static_cast<WORD>(m_iLocalDevId), END_FLAG,
                VdDspCommandTickets::DEVICE_REPLY);
        }
    }
    if (ZOR_SUCCESS(rc))
    {
        // Success only means that the processor took the command. The request stays current until
        // OnDeviceNotify receives its reply and ends it.
        return ZOR_S_PENDING;
    }
    // A refused command ends with the processor's result; the next one starts.
    OSA_TRACE("VdUserApplication[%d]: queued command %.4X refused, result = %#X\n", (int)GetInstance(),
              (unsigned)nCode, (unsigned)rc);
    m_replyOrder.Forget(nSerial);
    m_bQueuedCommandPending.store(m_replyOrder.HasQueued());
    UnqueueAndStartNextVdIrp(0, nSerial);
    return rc;
}

// --- Notifications ------------------------------------------------------------------------------

ZorRc VdUserApplication::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                        const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
    if (nCode == ZORDSP_SDK_EVENT_COMMAND_COMPLETE)
    {
        DWORD nSerial = VdUserReplyOrder::SYNCHRONOUS;
        // A synchronous command's reply goes to the base, whose round trip is waiting for it. So
        // does a reply that finds the record empty, as can happen for the close command, which
        // OnClose sends without an entry.
        if (!m_replyOrder.TakeOldest(&nSerial) || nSerial == VdUserReplyOrder::SYNCHRONOUS)
        {
            return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                      hDspDevHandle, bOddByte);
        }
        // A queued command's reply is dropped; it ends the request so that the next one starts.
        m_bQueuedCommandPending.store(m_replyOrder.HasQueued());
        UnqueueAndStartNextVdIrp(0, nSerial);
        return ZOR_S_OK;
    }
    // Joins the two halves of the time stamp: high 1 and low 5 give 0x100000005. The cast comes
    // before the shift because shifting a 32-bit value by 32 is undefined.
    StoreNotification(nCode, nTaskRef, (static_cast<uint64_t>(nTimeHigh) << HALF_SHIFT) | nTimeLow, pWords,
                      nWords);
    return ZOR_S_OK;
}

// Stored before its event, so that a reader woken by it finds it; one that cannot be stored is
// announced as lost only, and one whose event cannot be posted stays for the next read.
void VdUserApplication::StoreNotification(WORD nCode, DWORD nTaskRef, uint64_t nTimeStamp, const WORD* pWords,
                                          DWORD nWords)
{
    // The number is used up even when storing fails, so a lost notification leaves a gap in the
    // sequence. The first notification gets 1.
    const DWORD nSequence = ++m_nNotifySequence;
    const bool bStored =
        m_pNotifyDataFifo != nullptr &&
        m_pNotifyDataFifo->Insert(nTimeStamp, nCode, nSequence, pWords, nWords * sizeof(WORD));
    if (!bStored)
    {
        // The overrun event carries the running total of losses, not the sequence number that a
        // data event carries.
        ++m_coLostNotifyData;
        (void)PostEventAt(nTimeStamp, static_cast<LONG>(nTaskRef), EVENT_FIFO_OVERRUN,
                          static_cast<LONG>(m_coLostNotifyData));
        return;
    }
    if (ZOR_FAILED(PostEventAt(nTimeStamp, static_cast<LONG>(nTaskRef), EVENT_NOTIFY_DATA,
                               static_cast<LONG>(nSequence))))
    {
        OSA_TRACE("VdUserApplication[%d]: event of notification %u not posted, the entry stays\n",
                  (int)GetInstance(), (unsigned)nSequence);
    }
}

ZorRc VdUserApplication::ReadNotifyData(void* pUserBuffer, DWORD cbBuffer, DWORD* pcbNotify, DWORD* pnCode)
{
    *pcbNotify = 0;
    *pnCode = 0;
    // Once the lock succeeds there is no early return before the unlock, so the buffer is also
    // released when there is no FIFO or nothing to extract.
    OsaUMD umd = {};
    void* pBuffer = OsaLockUserMemory(&umd, pUserBuffer, cbBuffer);
    if (pBuffer == nullptr)
    {
        return VD_RC_USER_APP_READ_BUFFER;
    }
    ZorRc rc = VD_RC_USER_APP_NO_FIFO;
    if (m_pNotifyDataFifo != nullptr)
    {
        uint64_t nTag = 0;
        DWORD nSequence = 0;
        // The caller's size is capped at the largest data block: 4096 becomes 1984, while 100
        // stays 100.
        const DWORD cbTake = cbBuffer < VD_USER_APP_DATA_MAX_CB ? cbBuffer : VD_USER_APP_DATA_MAX_CB;
        rc = m_pNotifyDataFifo->Extract(&nTag, pnCode, &nSequence, pBuffer, cbTake, pcbNotify, true);
    }
    (void)OsaUnlockUserMemory(&umd);
    return rc;
}

LONG VdUserApplication::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    if (OsaIrpGetIoControlCode(pIrp) == ZORDSP_IO_READ_DATA)
    {
        DWORD cbNotify = 0;
        DWORD nCode = 0;
        const ZorRc rc = ReadNotifyData(
            reinterpret_cast<void*>(static_cast<uintptr_t>(VdHdlcRequestWord(pIrp, AT_BUFFER_ADDRESS))),
            VdHdlcRequestWord(pIrp, AT_BUFFER_CB), &cbNotify, &nCode);
        VdHdlcPutReplyWord(pIrp, REPLY_NOTIFY_CB, cbNotify);
        VdHdlcPutReplyWord(pIrp, REPLY_NOTIFY_CODE, nCode);
        return VdHdlcCompleteWithResult(pIrp, rc);
    }
    const BYTE* pCommand = static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_COMMAND;
    const DWORD cbCommand = VdHdlcRequestWord(pIrp, AT_COMMAND_CB);
    const LONG nTaskRef = static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_TASK_REF));
    WORD cbReply = 0;
    ZorRc rc = ZOR_S_OK;
    // The task reference selects the mode: above 0 the command is queued and this request
    // completes without reply data; 0 or a negative value waits for the reply.
    if (nTaskRef > 0)
    {
        rc = IoControlQueued(pCommand, cbCommand, static_cast<DWORD>(nTaskRef));
    }
    else
    {
        rc = IoControlSynchronous(pCommand, cbCommand, VdHdlcRequestWord(pIrp, AT_REPLY_CAPACITY),
                                  VdHdlcRequestWord(pIrp, AT_TIMEOUT), VdHdlcReplyAt(pIrp, REPLY_DATA),
                                  &cbReply);
    }
    VdHdlcPutReplyWord(pIrp, REPLY_RESULT, rc);
    // Copied as a WORD, since a wider write at offset 12 would run into the data at 14.
    memcpy(VdHdlcReplyAt(pIrp, REPLY_SIZE), &cbReply, sizeof(cbReply));
    // The completed length is the 14 header bytes plus the data, so a 10-byte reply completes with
    // 24 and a queued command with 14.
    const DWORD cbData = cbReply < VD_USER_APP_DATA_MAX_CB ? cbReply : VD_USER_APP_DATA_MAX_CB;
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, static_cast<DWORD>(REPLY_DATA) + cbData);
}
