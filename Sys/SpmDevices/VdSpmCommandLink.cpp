#include "Sys/SpmDevices/VdSpmCommandLink.h"

#include <string.h>

#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/SpmDevices/VdSpmCommandLinkRc.h"

VdSpmCommandLink::VdSpmCommandLink()
    : m_anIoCommandReply{}, m_bIoCommandPending(0), m_coIoCommandReplyWords(0), m_bWaitEndedByClose(false)
{
}

ZorRc VdSpmCommandLink::Call(VdDevice* pHostDevice, WORD hHandle, WORD nCode, const void* pData, WORD cbData,
                             void* pReply, DWORD cbReply, DWORD nTimeoutMs, WORD* pcbReply)
{
    *pcbReply = 0;
    VdDspC54x* pHost = static_cast<VdDspC54x*>(VdDevice::DynamicCast(&VdDspC54x::s_ClassInfo, pHostDevice));
    if (pHost == nullptr || pHost->GetState() != ZOR_DEVICE_WORKING)
    {
        return VD_RC_SPM_LINK_HOST_NOT_WORKING;
    }
    std::lock_guard<std::mutex> roundTrip(m_roundTripLock);
    m_bIoCommandPending = 1;
    (void)OsaResetEvent(&m_evIoCommandComplete);
    if (m_bWaitEndedByClose.load())
    {
        return VD_RC_SPM_LINK_CLOSED;
    }
    DWORD nTicket = 0;
    if (ZOR_FAILED(pHost->QueueCommand(hHandle, nCode, 0, pData, cbData, &nTicket)))
    {
        return VD_RC_SPM_LINK_NOT_QUEUED;
    }
    const LONG nWait = OsaWaitForSingleEvent(&m_evIoCommandComplete, static_cast<LONG>(nTimeoutMs));
    if (m_bWaitEndedByClose.load() || nWait != OSA_WAIT_SIGNALLED)
    {
        // A reply after this is the host's to drop: it carries an abandoned ticket.
        pHost->AbandonCommand(nTicket);
        if (m_bWaitEndedByClose.load())
        {
            return VD_RC_SPM_LINK_CLOSED;
        }
        return nWait == OSA_WAIT_TIMEOUT ? VD_RC_SPM_LINK_TIMEOUT : VD_RC_SPM_LINK_WAIT_FAILED;
    }
    const DWORD cbFull = static_cast<DWORD>(m_coIoCommandReplyWords) * sizeof(WORD);
    *pcbReply = static_cast<WORD>(cbFull);
    if (pReply != nullptr)
    {
        memcpy(pReply, m_anIoCommandReply, cbFull < cbReply ? cbFull : cbReply);
    }
    return cbFull > cbReply ? VD_RC_SPM_LINK_REPLY_TOO_LARGE : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdSpmCommandLink::CallForResult(VdDevice* pHost, WORD hHandle, WORD nCode, const void* pData,
                                      WORD cbData, WORD* pnResult)
{
    *pnResult = 0;
    WORD cbReply = 0;
    const ZorRc rc = Call(pHost, hHandle, nCode, pData, cbData, pnResult, sizeof(*pnResult),
                          VD_SPM_HDLC_TIMEOUT_MS, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return cbReply == sizeof(*pnResult) ? static_cast<ZorRc>(ZOR_S_OK) : VD_RC_SPM_LINK_RESULT_SIZE;
}

void VdSpmCommandLink::StoreReply(const WORD* pWords, DWORD nWords)
{
    const DWORD nStored = nWords < VD_DSP_SDK_IOCTL_DATA_MAX_SIZE ? nWords : VD_DSP_SDK_IOCTL_DATA_MAX_SIZE;
    m_coIoCommandReplyWords = static_cast<WORD>(nStored);
    if (nStored > 0)
    {
        memcpy(m_anIoCommandReply, pWords, nStored * sizeof(WORD));
    }
    if (m_bIoCommandPending != 0)
    {
        m_bIoCommandPending = 0;
        (void)m_evIoCommandComplete.Set();
    }
}

void VdSpmCommandLink::EndWait()
{
    m_bWaitEndedByClose.store(true);
    (void)m_evIoCommandComplete.Set();
    std::lock_guard<std::mutex> roundTrip(m_roundTripLock);
    m_bWaitEndedByClose.store(false);
}
