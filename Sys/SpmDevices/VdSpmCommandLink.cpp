/*
 * Turns a queued firmware command and its later reply notification into one blocking call. Call
 * queues the command and waits on an event; StoreReply fills the shared buffer and signals it, and
 * EndWait signals it to break the wait off.
 */
#include "Sys/SpmDevices/VdSpmCommandLink.h"

#include <string.h>

#include "Sys/DeviceCore/VdDspC54x.h"

VdSpmCommandLink::VdSpmCommandLink(const VdSpmCommandLinkCodes& codes)
    : m_codes(codes), m_anIoCommandReply{}, m_bIoCommandPending(0), m_coIoCommandReplyWords(0),
      m_bWaitEndedByClose(false)
{
}

ZorRc VdSpmCommandLink::Call(VdDevice* pHostDevice, WORD hHandle, WORD nCode, DWORD nTaskRef,
                             const void* pData, WORD cbData, void* pReply, DWORD cbReply, DWORD nTimeoutMs,
                             WORD* pcbReply)
{
    *pcbReply = 0;
    VdDspC54x* pHost = static_cast<VdDspC54x*>(VdDevice::DynamicCast(&VdDspC54x::s_ClassInfo, pHostDevice));
    if (pHost == nullptr || pHost->GetState() != ZOR_DEVICE_WORKING)
    {
        return m_codes.rcHostNotWorking;
    }
    // Held through the wait, as there is one reply buffer and one event. Time spent waiting for
    // this lock does not count towards nTimeoutMs.
    std::lock_guard<std::mutex> roundTrip(m_roundTripLock);
    // Both steps must precede queuing, or a quick reply would go unsignalled or have its signal
    // erased.
    m_bIoCommandPending = 1;
    (void)OsaResetEvent(&m_evIoCommandComplete);
    // A close that came before the reset above has already signalled the event.
    if (m_bWaitEndedByClose.load())
    {
        return m_codes.rcClosed;
    }
    DWORD nTicket = 0;
    if (ZOR_FAILED(pHost->QueueCommand(hHandle, nCode, nTaskRef, pData, cbData, &nTicket)))
    {
        return m_codes.rcNotQueued;
    }
    const LONG nWait = OsaWaitForSingleEvent(&m_evIoCommandComplete, static_cast<LONG>(nTimeoutMs));
    if (m_bWaitEndedByClose.load() || nWait != OSA_WAIT_SIGNALLED)
    {
        // A reply after this is the host's to drop: it carries an abandoned ticket.
        pHost->AbandonCommand(nTicket);
        if (m_bWaitEndedByClose.load())
        {
            return m_codes.rcClosed;
        }
        return nWait == OSA_WAIT_TIMEOUT ? m_codes.rcTimeout : m_codes.rcWaitFailed;
    }
    const DWORD cbFull = static_cast<DWORD>(m_coIoCommandReplyWords) * sizeof(WORD);
    *pcbReply = static_cast<WORD>(cbFull);
    // A reply that is too large is still copied up to cbReply, and *pcbReply gives its full stored
    // size.
    if (pReply != nullptr)
    {
        memcpy(pReply, m_anIoCommandReply, cbFull < cbReply ? cbFull : cbReply);
    }
    return cbFull > cbReply ? m_codes.rcReplyTooLarge : static_cast<ZorRc>(ZOR_S_OK);
}

void VdSpmCommandLink::StoreReply(const WORD* pWords, DWORD nWords)
{
    const DWORD nStored = nWords < VD_DSP_SDK_IOCTL_DATA_MAX_SIZE ? nWords : VD_DSP_SDK_IOCTL_DATA_MAX_SIZE;
    m_coIoCommandReplyWords = static_cast<WORD>(nStored);
    if (nStored > 0)
    {
        memcpy(m_anIoCommandReply, pWords, nStored * sizeof(WORD));
    }
    // The words are stored before the signal, so the woken caller finds them complete.
    if (m_bIoCommandPending != 0)
    {
        m_bIoCommandPending = 0;
        (void)m_evIoCommandComplete.Set();
    }
}

void VdSpmCommandLink::EndWait()
{
    // The flag goes before the signal, so the woken caller does not mistake it for a reply.
    m_bWaitEndedByClose.store(true);
    (void)m_evIoCommandComplete.Set();
    // Call holds this lock until it returns; clearing the flag earlier could hide the close from
    // it.
    std::lock_guard<std::mutex> roundTrip(m_roundTripLock);
    m_bWaitEndedByClose.store(false);
}
