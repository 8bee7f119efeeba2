// The command mailbox of VdDspC54x: requests of path 0 written one at a time and in parts, the
// hand-backs that the event service finds, the replies handed to the one caller whose request
// was in the mailbox, and the system channel with its waiting caller.
#include "Sys/DeviceCore/VdDspC54x.h"

#include <string.h>

#include <ZorDspIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdDspSystemCommands.h"

namespace
{
// Shift that yields the upper half of the 64-bit m_nServiceTime, which DeliverDeviceReply passes
// to the logical device as two DWORDs.
constexpr DWORD HALF_SHIFT = 32;

// A handle counts as a system handle in two ways: its slot bits name the system slot, or its value
// lies in the range from VD_DSP_SYSTEM_HANDLE_FIRST up. ServeCommandReply uses this to choose
// between the waiting caller of DspIoControlCall and a logical device.
bool IsSystemHandle(WORD hDspDevHandle)
{
    return (hDspDevHandle & VD_DSP_SLOT_MASK) == VD_DSP_SYSTEM_SLOT ||
           hDspDevHandle >= VD_DSP_SYSTEM_HANDLE_FIRST;
}
} // namespace

// --- Writing requests ------------------------------------------------------------------------------

ZorRc VdDspC54x::OnStartVdIrp(int /*eIrpType*/, VdIrp* pIrp)
{
    VdDriverLockGuard lock;
    ZorRc rc = StartHpiCommand(static_cast<WORD>(pIrp->m_nWord1), static_cast<WORD>(pIrp->m_nCode),
                               pIrp->m_nFirstWord, pIrp->m_sqIoBuffer, pIrp->m_cbIoBuffer, pIrp->m_nWord2);
    if (rc == VD_RC_DSP_C54X_HPI_BUSY)
    {
        // Written once the mailbox is handed back (the request in it was flushed from the path).
        m_bStartRefused = true;
        return rc;
    }
    m_bStartRefused = false;
    if (ZOR_SUCCESS(rc))
    {
        // Serial and ticket are set after StartHpiCommand because that method resets both. Without
        // the ticket the reply would be dropped, and without the serial StartNextCommand could not
        // name the finished request.
        m_nHpiSerial = pIrp->m_nSerial;
        m_nHpiTicket = pIrp->m_nWord3;
    }
    return rc;
}

// Claims the mailbox and writes the first part of a command, or all of it if it fits. The rest
// goes out from ServeCommandReply, one part for each hand-back. With a part size of 100 and 250
// bytes of data, 100 go out here and 150 remain, then follow parts of 100 and 50.
ZorRc VdDspC54x::StartHpiCommand(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData,
                                 DWORD cbData, DWORD bEndFlag)
{
    VdDriverLockGuard lock;
    if (m_bHpiBusy)
    {
        return VD_RC_DSP_C54X_HPI_BUSY;
    }
    // Checked before any member changes, so a refused command leaves the mailbox unclaimed. Empty
    // data may come with a null pointer.
    if (cbData > sizeof(m_abHpiData) || (cbData > 0 && pData == nullptr))
    {
        return VD_RC_DSP_C54X_HPI_TOO_LARGE;
    }
    m_bHpiBusy = true;
    m_nHpiCode = nCode;
    m_hHpiDspDevHandle = hDspDevHandle;
    m_nHpiTaskRef = nTaskRef;
    m_bHpiEndFlag = bEndFlag;
    // A command started without OnStartVdIrp keeps these values, so its hand-back is not delivered
    // to anyone.
    m_nHpiSerial = 0;
    m_nHpiTicket = VdDspCommandTickets::NO_TICKET;
    if (cbData > 0)
    {
        // Later parts are sent from this copy when the hand-backs come, so the caller's buffer is
        // not needed after the return.
        memcpy(m_abHpiData, pData, cbData);
    }
    const DWORD cbPart = MailboxPartBytes();
    if (cbData > cbPart)
    {
        // The remainder is recorded before the write, since the write interrupts the processor and
        // the hand-back service decides by these two members. The end flag is held back until the
        // last part.
        m_cbHpiRemaining = cbData - cbPart;
        m_pHpiRemaining = m_abHpiData + cbPart;
        WriteGenericHpiBuffer(hDspDevHandle, nCode, nTaskRef, m_abHpiData, cbPart, 0);
    }
    else
    {
        m_cbHpiRemaining = 0;
        m_pHpiRemaining = nullptr;
        WriteGenericHpiBuffer(hDspDevHandle, nCode, nTaskRef, m_abHpiData, cbData, bEndFlag);
    }
    return ZOR_S_PENDING;
}

// Writes one part in the order code word, optional handle, optional task reference, length in
// words, data. The address is set one below the code word because the port increments before each
// write. The interrupt is raised last, so that the processor finds a complete mailbox. For 5
// bytes, two whole words go out, then the fifth byte in a word of its own; the length is 3 and the
// odd-bytes bit is set.
void VdDspC54x::WriteGenericHpiBuffer(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const BYTE* pData,
                                      DWORD cbPart, DWORD bEndFlag)
{
    VdDriverLockGuard lock;
    const bool bOdd = cbPart % 2 != 0;
    WORD nCodeWord = nCode;
    nCodeWord = static_cast<WORD>(nCodeWord | (bEndFlag != 0 ? VD_DSP_CODE_LAST_PART : 0));
    nCodeWord = static_cast<WORD>(nCodeWord | (bOdd ? VD_DSP_CODE_ODD_BYTES : 0));
    DWORD nWholeWords = cbPart / 2;
    nWholeWords = nWholeWords < m_map.m_nIoctlDataMaxSize ? nWholeWords : m_map.m_nIoctlDataMaxSize;
    (void)SetHpia(static_cast<WORD>(m_map.m_nIoctlCodeAddr - 1));
    (void)WriteHpid(nCodeWord);
    // The memory map decides whether this word exists, and everything behind it moves up when it
    // does not.
    if (m_bIoctlHasHandle != 0)
    {
        (void)WriteHpid(hDspDevHandle);
    }
    if (m_bIoctlHasTaskRef != 0)
    {
        (void)WriteHpid(static_cast<WORD>(nTaskRef));
    }
    (void)WriteHpid(static_cast<WORD>(nWholeWords + (bOdd ? 1 : 0)));
    if (nWholeWords > 0)
    {
        (void)WriteReg16Buf(VD_DSP_HPID_INC_REG, pData, nWholeWords);
    }
    if (bOdd)
    {
        (void)WriteHpid(pData[cbPart - 1]);
    }
    (void)WriteHpic(VD_DSP_HPIC_DSPINT);
    (void)WriteHpic(VD_DSP_HPIC_CLEAR);
}

// The part size is the data area's size taken as bytes.
DWORD VdDspC54x::MailboxPartBytes() const
{
    return m_map.m_nIoctlDataMaxSize;
}

// Must come first when a reply is read: it sets the port address that ReadMailboxHead and then
// ReadMailboxData continue from. Another port access in between would shift what they read.
WORD VdDspC54x::ReadMailboxCodeWord()
{
    WORD nWord0 = 0;
    (void)SetHpia(m_map.m_nIoctlCodeAddr);
    (void)ReadHpid(&nWord0);
    return nWord0;
}

// The head words follow word 0 through the port's increment, and the data follow them.
void VdDspC54x::ReadMailboxHead(WORD* phHandle, WORD* pnTaskRef, WORD* pnDataLen)
{
    (void)ReadHpid(phHandle);
    (void)ReadHpid(pnTaskRef);
    (void)ReadHpid(pnDataLen);
}

// The length is in words, and the buffer must hold them all. Reads from where ReadMailboxHead left
// the port.
void VdDspC54x::ReadMailboxData(WORD* pBuffer, DWORD nWords)
{
    (void)ReadReg16Buf(VD_DSP_HPID_INC_REG, pBuffer, nWords);
}

// --- The hand-back ----------------------------------------------------------------------------------

ZorRc VdDspC54x::ServeCommandReply()
{
    if (ReadMailboxCodeWord() != VD_DSP_MAILBOX_FREE)
    {
        return ZOR_S_OK; // the command still runs
    }
    WORD hReplyHandle = 0;
    WORD nTaskRef = 0;
    WORD nDataLen = 0;
    ReadMailboxHead(&hReplyHandle, &nTaskRef, &nDataLen);
    m_nServiceTaskRef = nTaskRef;
    // Both sides are in words. The test stands before the delivery, because the length read from
    // the processor sets how much is copied into the reply buffers.
    if (nDataLen > m_map.m_nIoctlDataMaxSize)
    {
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Reply of %d words for a data area of %d\n", (int)GetInstance(),
                  (int)nDataLen, (int)m_map.m_nIoctlDataMaxSize);
        return Fault(VD_RC_DSP_C54X_REPLY_TOO_LONG);
    }
    // A part's hand-back: the next part goes out, the last one with the request's end flag.
    const DWORD cbPart = MailboxPartBytes();
    // Strictly greater: a remainder of exactly one part is the last part and must carry the end
    // flag. With 100 left and a part size of 100, the branch below sends it.
    if (m_cbHpiRemaining > cbPart)
    {
        const BYTE* pPart = m_pHpiRemaining;
        m_cbHpiRemaining -= cbPart;
        m_pHpiRemaining += cbPart;
        WriteGenericHpiBuffer(m_hHpiDspDevHandle, m_nHpiCode, m_nHpiTaskRef, pPart, cbPart, 0);
        return ZOR_S_OK;
    }
    if (m_cbHpiRemaining > 0)
    {
        const BYTE* pPart = m_pHpiRemaining;
        const DWORD cbLast = m_cbHpiRemaining;
        m_cbHpiRemaining = 0;
        m_pHpiRemaining = nullptr;
        WriteGenericHpiBuffer(m_hHpiDspDevHandle, m_nHpiCode, m_nHpiTaskRef, pPart, cbLast, m_bHpiEndFlag);
        return ZOR_S_OK;
    }
    if (hReplyHandle != m_hHpiDspDevHandle)
    {
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Reply names handle %.4X for the command of %.4X\n",
                  (int)GetInstance(), (unsigned)hReplyHandle, (unsigned)m_hHpiDspDevHandle);
    }
    // The reply belongs to the request in the mailbox, whatever handle it names.
    ZorRc rc = IsSystemHandle(m_hHpiDspDevHandle) ? DeliverSystemReply(nDataLen)
                                                  : DeliverDeviceReply(nTaskRef, nDataLen);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    StartNextCommand();
    return ZOR_S_OK;
}

// Passes a reply to the caller blocked in DspIoControlCall. The mutex covers the ticket, the
// waiting flag and the reply buffer, so a time-out there and a delivery here cannot interleave. A
// dropped reply still counts as success, which lets the next command start.
ZorRc VdDspC54x::DeliverSystemReply(WORD nDataLen)
{
    OsaLockGuard dspLock(&m_dspMutex);
    m_bHpiBusy = false;
    const bool bWaited = m_bWaitingForReply && m_nSystemTicket != VdDspCommandTickets::NO_TICKET &&
                         m_nSystemTicket == m_nHpiTicket && m_tickets.Redeem(m_nHpiTicket);
    if (!bWaited || m_pReplyBuffer == nullptr)
    {
        // Its caller gave up (its time-out): the next system command must not take it.
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Reply to command %.4X dropped: nobody waits for it\n",
                  (int)GetInstance(), (unsigned)m_nHpiCode);
        return ZOR_S_OK;
    }
    // Counted in words; DspIoControlCall turns it into bytes. Length and data must be in place
    // before the event is set.
    m_nReplyWords = nDataLen;
    if (nDataLen > 0)
    {
        ReadMailboxData(m_pReplyBuffer, nDataLen);
    }
    // The waiter clears these only when its wait fails, so the successful case is closed here.
    m_bWaitingForReply = false;
    m_nSystemTicket = VdDspCommandTickets::NO_TICKET;
    (void)m_evDspIoCommandComplete.Set();
    return ZOR_S_OK;
}

// Passes a reply to the logical device whose handle the command carried. A slot without a device
// disables the processor, while a stale handle or a reply nobody expects is only traced. The mutex
// stays held during the device's notification.
ZorRc VdDspC54x::DeliverDeviceReply(WORD nTaskRef, WORD nDataLen)
{
    VdLogicalDevice* pDevice = GetLogicalDevice(m_hHpiDspDevHandle);
    if (pDevice == nullptr)
    {
        m_bHpiBusy = false;
        PostServiceEvent(ZOR_DSP_EVENT_UNKNOWN_HANDLE, m_hHpiDspDevHandle);
        return Fault(VD_RC_DSP_C54X_REPLY_NO_DEVICE);
    }
    OsaLockGuard dspLock(&m_dspMutex);
    m_bHpiBusy = false;
    if (static_cast<WORD>(pDevice->m_iLocalDevId) != m_hHpiDspDevHandle)
    {
        // The slot holds a newer device than the one that sent the command.
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Reply for handle %.4X dropped: slot holds %.4X\n",
                  (int)GetInstance(), (unsigned)m_hHpiDspDevHandle,
                  (unsigned)static_cast<WORD>(pDevice->m_iLocalDevId));
        return ZOR_S_OK;
    }
    // Only a command whose caller waits, or whose device takes its reply, gets one: the
    // hand-back of a data piece (queued without a ticket, also the last piece of a frame with its
    // end flag) is none, and a reply whose caller stopped waiting is dropped.
    const bool bReply = m_bHpiEndFlag != 0 &&
                        (m_nHpiTicket == VdDspCommandTickets::DEVICE_REPLY ||
                         (m_nHpiTicket != VdDspCommandTickets::NO_TICKET && m_tickets.Redeem(m_nHpiTicket)));
    if (!bReply)
    {
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Hand-back of command %.4X for %.4X not delivered\n",
                  (int)GetInstance(), (unsigned)m_nHpiCode, (unsigned)m_hHpiDspDevHandle);
        return ZOR_S_OK;
    }
    if (nDataLen > 0)
    {
        ReadMailboxData(m_pEventData, nDataLen);
    }
    (void)pDevice->OnDeviceNotify(
        ZORDSP_SDK_EVENT_COMMAND_COMPLETE, nTaskRef, static_cast<DWORD>(m_nServiceTime),
        static_cast<DWORD>(m_nServiceTime >> HALF_SHIFT), m_pEventData, nDataLen, m_hHpiDspDevHandle, 0);
    return ZOR_S_OK;
}

void VdDspC54x::StartNextCommand()
{
    // Both values are saved first because ForgetCommand clears them. The clearing has to precede
    // the start calls: a newly started command needs an idle mailbox and fills the same members.
    const DWORD nSerial = m_nHpiSerial;
    const bool bStartRefused = m_bStartRefused;
    ForgetCommand();
    if (bStartRefused)
    {
        // The request in the mailbox had been flushed; the current one was never written.
        RestartCurrentVdIrp(VD_DSP_COMMAND_PATH);
        return;
    }
    UnqueueAndStartNextVdIrp(VD_DSP_COMMAND_PATH, nSerial);
}

// Returns the mailbox members to idle. The bytes in m_abHpiData stay, but with no remainder
// nothing refers to them.
void VdDspC54x::ForgetCommand()
{
    m_bHpiBusy = false;
    m_nHpiCode = 0;
    m_hHpiDspDevHandle = 0;
    m_nHpiTaskRef = 0;
    m_bHpiEndFlag = 0;
    m_cbHpiRemaining = 0;
    m_pHpiRemaining = nullptr;
    m_nHpiSerial = 0;
    m_nHpiTicket = VdDspCommandTickets::NO_TICKET;
    m_bStartRefused = false;
}

// --- Callers ------------------------------------------------------------------------------------------

ZorRc VdDspC54x::QueueCommand(WORD hDspDevHandle, WORD nCode, DWORD nTaskRef, const void* pData, DWORD cbData,
                              DWORD* pnTicket)
{
    *pnTicket = VdDspCommandTickets::NO_TICKET;
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_DSP_C54X_QUEUE_NOT_WORKING;
    }
    DWORD nTicket = VdDspCommandTickets::NO_TICKET;
    {
        // The inner block releases the mutex before the request is started, which takes the driver
        // lock.
        OsaLockGuard dspLock(&m_dspMutex);
        nTicket = m_tickets.Issue();
    }
    if (nTicket == VdDspCommandTickets::NO_TICKET)
    {
        return VD_RC_DSP_C54X_QUEUE_NO_TICKET;
    }
    ZorRc rc =
        StartOrQueueVdIrp(nCode, nTaskRef, VD_DSP_COMMAND_PATH, pData, cbData, hDspDevHandle, 1, nTicket);
    if (ZOR_FAILED(rc))
    {
        AbandonCommand(nTicket);
        return rc;
    }
    *pnTicket = nTicket;
    return ZOR_S_OK;
}

void VdDspC54x::AbandonCommand(DWORD nTicket)
{
    OsaLockGuard dspLock(&m_dspMutex);
    m_tickets.Abandon(nTicket);
}

// Sends a system command and blocks until its reply, a failed wait or the time-out. The time-out
// covers only the wait for the event, not the time spent behind another caller.
ZorRc VdDspC54x::DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply,
                                  DWORD nTimeoutMs, WORD* pcbReply)
{
    *pcbReply = 0;
    VdDevice* pParent = GetParent();
    if (GetState() != ZOR_DEVICE_WORKING || pParent == nullptr || pParent->GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_DSP_C54X_CALL_NOT_WORKING;
    }
    // One waiting flag, one event and one reply buffer: one caller at a time.
    std::lock_guard<std::mutex> call(m_systemCallLock);
    DWORD nTicket = VdDspCommandTickets::NO_TICKET;
    {
        // Ticket, flag and event are prepared before the request is queued, as the reply may
        // arrive before the wait begins. Resetting the event later could erase that reply's
        // signal.
        OsaLockGuard dspLock(&m_dspMutex);
        nTicket = m_tickets.Issue();
        m_nSystemTicket = nTicket;
        m_bWaitingForReply = nTicket != VdDspCommandTickets::NO_TICKET;
        (void)OsaResetEvent(&m_evDspIoCommandComplete);
    }
    ZorRc rc = nTicket == VdDspCommandTickets::NO_TICKET
                   ? VD_RC_DSP_C54X_CALL_NOT_QUEUED
                   : StartOrQueueVdIrp(nCode, 0, VD_DSP_COMMAND_PATH, pData, cbData, VD_DSP_SYSTEM_HANDLE, 1,
                                       nTicket);
    LONG nWait = OSA_WAIT_FAILED;
    if (ZOR_SUCCESS(rc))
    {
        nWait = OsaWaitForSingleEvent(&m_evDspIoCommandComplete, static_cast<LONG>(nTimeoutMs));
    }
    OsaLockGuard dspLock(&m_dspMutex);
    // Also taken when the request was not queued, since nWait then keeps its initial value.
    if (nWait != OSA_WAIT_SIGNALLED)
    {
        // A reply that comes later finds nobody waiting.
        m_tickets.Abandon(nTicket);
        m_nSystemTicket = VdDspCommandTickets::NO_TICKET;
        m_bWaitingForReply = false;
        if (ZOR_FAILED(rc))
        {
            return VD_RC_DSP_C54X_CALL_NOT_QUEUED;
        }
        return nWait == OSA_WAIT_TIMEOUT ? VD_RC_DSP_C54X_CALL_TIMEOUT : VD_RC_DSP_C54X_CALL_WAIT_FAILED;
    }
    // The caller learns the full length even when the copy is cut. A reply of 10 words with a
    // buffer of 16 bytes gives a reported length of 20, 16 bytes copied and the too-large code.
    const DWORD cbAnswer = m_nReplyWords * sizeof(WORD);
    const DWORD cbCopied = cbAnswer < cbReply ? cbAnswer : cbReply;
    *pcbReply = static_cast<WORD>(cbAnswer);
    if (cbCopied > 0)
    {
        memcpy(pReply, m_pReplyBuffer, cbCopied);
    }
    return cbAnswer > cbReply ? VD_RC_DSP_C54X_CALL_REPLY_TOO_LARGE : static_cast<ZorRc>(ZOR_S_OK);
}
