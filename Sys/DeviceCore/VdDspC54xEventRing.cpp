// The event service of VdDspC54x: called by the board's interrupt service while the processor's
// interrupt is pending, it acknowledges HINT, looks at the mailbox's hand-back and drains the
// event ring record by record into the logical devices named by the records' handles, or into
// events of the processor for its own system channel, within its limits per call.
#include "Sys/DeviceCore/VdDspC54x.h"

#include <ZorDspIoctl.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspProtocol.h"

namespace
{
constexpr DWORD HALF_SHIFT = 32;
} // namespace

ZorRc VdDspC54x::OnServeIrqs()
{
    // The board's deferred routine holds it already; a poll request comes without it.
    VdDriverLockGuard lock;
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return ZOR_S_OK;
    }
    (void)WriteHpic(VD_DSP_HPIC_HINT);
    if (!m_bProgramLoaded || !m_bProgramStarted)
    {
        return ZOR_S_OK; // a kernel's HINT: acknowledged, nothing to read
    }
    m_nServiceTaskRef = 0;
    m_nServiceTime = 0;
    for (DWORD nRecords = 0;;)
    {
        if (nRecords == VD_DSP_SERVICE_WARN_RECORDS)
        {
            PostServiceEvent(ZOR_DSP_EVENT_FREQUENCY_SERIOUS, VD_DSP_SERVICE_WARN_RECORDS);
        }
        const DWORD nUsage = GetVdIrpQueueLength(VD_DSP_COMMAND_PATH);
        m_nVdIrpMaxUsage = nUsage > m_nVdIrpMaxUsage ? nUsage : m_nVdIrpMaxUsage;
        if (m_bHpiBusy)
        {
            ZorRc rc = ServeCommandReply();
            if (ZOR_FAILED(rc))
            {
                return rc;
            }
        }
        (void)SetHpia(m_dsp2HostCmdBufAddr);
        WORD nCodeWord = 0;
        (void)ReadHpid(&nCodeWord);
        if ((nCodeWord & VD_DSP_NOTIFY_CODE_MASK) == VD_DSP_RING_EMPTY)
        {
            return ZOR_S_OK;
        }
        WORD nDataLen = 0;
        ZorRc rc = ServeRecord(nCodeWord, &nDataLen);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        if (++nRecords == VD_DSP_SERVICE_MAX_RECORDS)
        {
            PostServiceEvent(ZOR_DSP_EVENT_FREQUENCY_TOO_HIGH, nDataLen);
            return Fault(VD_RC_DSP_C54X_RING_TOO_MANY);
        }
    }
}

ZorRc VdDspC54x::ServeRecord(WORD nCodeWord, WORD* pnDataLen)
{
    const WORD nCode = static_cast<WORD>(nCodeWord & VD_DSP_NOTIFY_CODE_MASK);
    const DWORD bPadded = (nCodeWord & VD_DSP_NOTIFY_ODD_BYTES) != 0 ? 1 : 0;
    AdvanceReadPointer();
    const WORD hDspDevHandle = m_bEventHasHandle != 0 ? ReadEventWord() : 0;
    const WORD nTaskRef = m_bEventHasTaskRef != 0 ? ReadEventWord() : 0;
    m_nServiceTaskRef = nTaskRef;
    if (m_bEventHasTimestamp != 0)
    {
        SkipEventWords(VD_DSP_TIMESTAMP_WORDS);
    }
    long long nNow = 0;
    OsaQuerySystemTime(&nNow);
    m_nServiceTime = static_cast<uint64_t>(nNow);
    const WORD nDataLen = ReadEventWord();
    *pnDataLen = nDataLen;
    if (nDataLen > m_map.m_nEventBufLen)
    {
        OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Record of %d words for a ring of %d\n", (int)GetInstance(),
                  (int)nDataLen, (int)m_map.m_nEventBufLen);
        return Fault(VD_RC_DSP_C54X_RING_TOO_LONG);
    }
    if (hDspDevHandle < VD_DSP_SYSTEM_HANDLE_FIRST)
    {
        ReadEventBlock(m_pEventData, nDataLen);
        VdLogicalDevice* pDevice = GetLogicalDevice(hDspDevHandle);
        if (pDevice == nullptr)
        {
            PostServiceEvent(ZOR_DSP_EVENT_UNKNOWN_HANDLE, hDspDevHandle);
            return Fault(VD_RC_DSP_C54X_RING_NO_DEVICE);
        }
        // Without handle words every record is slot 0's; with them the whole handle must match.
        if (m_bEventHasHandle != 0 && static_cast<WORD>(pDevice->m_iLocalDevId) != hDspDevHandle)
        {
            OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Record for handle %.4X dropped: slot holds %.4X\n",
                      (int)GetInstance(), (unsigned)hDspDevHandle,
                      (unsigned)static_cast<WORD>(pDevice->m_iLocalDevId));
        }
        else
        {
            (void)pDevice->OnDeviceNotify(nCode, nTaskRef, static_cast<DWORD>(m_nServiceTime),
                                          static_cast<DWORD>(m_nServiceTime >> HALF_SHIFT), m_pEventData,
                                          nDataLen, hDspDevHandle, bPadded);
        }
    }
    else
    {
        ServeSystemNotify(nCode, hDspDevHandle, nDataLen);
    }
    // The program learns from this word which ring words are free again.
    (void)SetHpia(static_cast<WORD>(m_map.m_nEventBufProcessingAddr - 1));
    (void)WriteHpid(m_dsp2HostCmdBufAddr);
    return ZOR_S_OK;
}

void VdDspC54x::ServeSystemNotify(WORD nCode, WORD hDspDevHandle, WORD nDataLen)
{
    DWORD nConsumed = 0;
    switch (nCode)
    {
    case ZORSPM1_NOTIFY_DEBUG_DATA:
    {
        const DWORD anTraced[] = {VD_DSP_DEBUG_TRACE_FIRST_WORDS, VD_DSP_DEBUG_TRACE_MORE_WORDS};
        for (DWORD nLine : anTraced)
        {
            for (DWORD i = 0; i < nLine && nConsumed < nDataLen; ++i, ++nConsumed)
            {
                // Read outside the trace, which the release configuration leaves out.
                const WORD nWord = ReadEventWord();
                OSA_TRACE("VdDspC54x[%d]::OnServeIrqs  Debug data [%d] = %.4X\n", (int)GetInstance(),
                          (int)nConsumed, (unsigned)nWord);
                (void)nWord;
            }
        }
        break;
    }
    case ZORSPM1_NOTIFY_RX_OVERFLOW:
        PostServiceEvent(ZOR_DSP_EVENT_RX_OVERFLOW, TakeSingleDataWord(nDataLen, &nConsumed));
        if (m_bRxOverflowDisables != 0 && ++m_nRxOverflowCount >= m_nRxOverflowLimit)
        {
            // The loop goes on: the ring is drained in this call all the same.
            (void)Fault(ZOR_S_OK);
        }
        break;
    case ZORSPM1_NOTIFY_INTERNAL_ERROR:
        PostServiceEvent(ZOR_DSP_EVENT_INTERNAL_ERROR, TakeSingleDataWord(nDataLen, &nConsumed));
        break;
    default:
        PostServiceEvent(ZOR_DSP_EVENT_UNKNOWN_SYSTEM_NOTIFY, hDspDevHandle);
        break;
    }
    SkipEventWords(nDataLen - nConsumed);
}

// An overflow or error notice carries one word; another length gives 0xFFFF.
LONG VdDspC54x::TakeSingleDataWord(WORD nDataLen, DWORD* pnConsumed)
{
    if (nDataLen != 1)
    {
        return VD_DSP_NO_SINGLE_WORD;
    }
    *pnConsumed = 1;
    return ReadEventWord();
}

// --- Reading the ring -------------------------------------------------------------------------------

void VdDspC54x::AdvanceReadPointer()
{
    ++m_dsp2HostCmdBufAddr;
    if (m_dsp2HostCmdBufAddr == m_map.m_nEventBufStartAddr + m_map.m_nEventBufLen)
    {
        // The port's own increment does not wrap with the ring.
        m_dsp2HostCmdBufAddr = m_map.m_nEventBufStartAddr;
        (void)SetHpia(m_dsp2HostCmdBufAddr);
    }
}

WORD VdDspC54x::ReadEventWord()
{
    WORD nWord = 0;
    (void)ReadHpid(&nWord);
    AdvanceReadPointer();
    return nWord;
}

void VdDspC54x::SkipEventWords(DWORD nWords)
{
    for (DWORD i = 0; i < nWords; ++i)
    {
        (void)ReadEventWord();
    }
}

void VdDspC54x::ReadEventBlock(WORD* pBuffer, DWORD nWords)
{
    const DWORD nRingEnd = static_cast<DWORD>(m_map.m_nEventBufStartAddr) + m_map.m_nEventBufLen;
    const DWORD nToEnd = nRingEnd - m_dsp2HostCmdBufAddr;
    const DWORD nFirst = nWords < nToEnd ? nWords : nToEnd;
    if (nFirst > 0)
    {
        (void)ReadReg16Buf(VD_DSP_HPID_INC_REG, pBuffer, nFirst);
    }
    m_dsp2HostCmdBufAddr = static_cast<WORD>(m_dsp2HostCmdBufAddr + nFirst);
    if (m_dsp2HostCmdBufAddr == nRingEnd)
    {
        m_dsp2HostCmdBufAddr = m_map.m_nEventBufStartAddr;
        (void)SetHpia(m_dsp2HostCmdBufAddr);
    }
    if (nWords > nFirst)
    {
        (void)ReadReg16Buf(VD_DSP_HPID_INC_REG, pBuffer + nFirst, nWords - nFirst);
        m_dsp2HostCmdBufAddr = static_cast<WORD>(m_dsp2HostCmdBufAddr + nWords - nFirst);
    }
}

// --- Events and faults ------------------------------------------------------------------------------

void VdDspC54x::PostServiceEvent(LONG nEventCode, LONG nParam2)
{
    (void)PostEvent(static_cast<LONG>(m_nServiceTaskRef), nEventCode, nParam2);
}

ZorRc VdDspC54x::Fault(ZorRc rcFault)
{
    PostServiceEvent(ZOR_DSP_EVENT_FATAL, VD_DSP_FAULT_PARAMETER);
    (void)Disable();
    return rcFault;
}
