/*
 * Plays a device hosted by a signal processor: it records what the host tells it and sends
 * firmware commands through that host. A connect or disconnect goes through Record, which may
 * issue a Command; Command queues on the parent, then sleeps on an event that OnDeviceNotify sets
 * when the command-complete notice arrives. The awaited flag, the reply words and the event are
 * shared by those two methods, so a device can have only one command outstanding at a time.
 */
#include "tests/Sys/DeviceCore/TestDspDevice.h"

#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspProtocol.h"

namespace
{
constexpr DWORD FUNCTION_CODE_SHIFT = 8;
constexpr WORD FIRMWARE_CONNECT = 0x8004;
constexpr WORD FIRMWARE_DISCONNECT = 0x8005;
constexpr DWORD CONNECT_TIMEOUT_MS = 2000;
} // namespace

const VdClassInfo TestDspDevice::s_ClassInfo = {"TestDspDevice", nullptr, &VdLogicalDevice::s_ClassInfo, 0};

ZorRc TestDspDevice::ms_rcInit = ZOR_S_OK;

TestDspDevice::TestDspDevice(LONG nType, WORD nFunctionCode) : m_nType(nType)
{
    // The function code sits above the low byte of the device id, so 0x03 gives 0x300; Command
    // hands this id to the host.
    m_iLocalDevId = static_cast<LONG>(nFunctionCode) << FUNCTION_CODE_SHIFT;
}

const VdClassInfo* TestDspDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc TestDspDevice::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                    const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    TestDspNotice notice = {
        nCode,         nTaskRef, nTimeLow, nTimeHigh, std::vector<WORD>(pWords, pWords + nWords),
        hDspDevHandle, bOddByte};
    m_notices.push_back(notice);
    if (nCode == ZORDSP_SDK_EVENT_COMMAND_COMPLETE)
    {
        // The reply is stored before the event is set, since the waiting Command reads it as soon
        // as it wakes.
        m_reply = notice.m_words;
        if (m_bReplyAwaited)
        {
            m_bReplyAwaited = false;
            (void)m_evReply.Set();
        }
    }
    return ZOR_S_OK;
}

ZorRc TestDspDevice::Command(WORD nCode, const std::vector<WORD>& payload, DWORD nTimeoutMs,
                             std::vector<WORD>* pReply)
{
    VdDspC54x* pHost = static_cast<VdDspC54x*>(DynamicCast(&VdDspC54x::s_ClassInfo, GetParent()));
    if (pHost == nullptr)
    {
        return TEST_DSP_DEVICE_NO_HOST;
    }
    // Armed before queueing, because the completion may arrive before the wait begins; resetting
    // the event drops a signal left by an earlier command.
    m_bReplyAwaited = true;
    (void)OsaResetEvent(&m_evReply);
    DWORD nTicket = 0;
    ZorRc rc =
        pHost->QueueCommand(static_cast<WORD>(m_iLocalDevId), nCode, static_cast<DWORD>(m_iLocalDevId),
                            payload.data(), static_cast<DWORD>(payload.size() * sizeof(WORD)), &nTicket);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (OsaWaitForSingleEvent(&m_evReply, static_cast<LONG>(nTimeoutMs)) != OSA_WAIT_SIGNALLED)
    {
        // The ticket tells the host which queued command to give up; the caller's reply vector
        // stays untouched.
        pHost->AbandonCommand(nTicket);
        return TEST_DSP_DEVICE_TIMEOUT;
    }
    if (pReply != nullptr)
    {
        *pReply = m_reply;
    }
    return ZOR_S_OK;
}

ZorRc TestDspDevice::Record(bool bConnect, LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                            DWORD cbMask)
{
    m_connections.push_back(
        {bConnect, eInterface, hPipe, nCapacity, std::vector<BYTE>(pMask, pMask + cbMask)});
    if (!m_bCommandOnConnect)
    {
        return ZOR_S_OK;
    }
    m_rcLastCommand =
        Command(bConnect ? FIRMWARE_CONNECT : FIRMWARE_DISCONNECT,
                {static_cast<WORD>(eInterface), static_cast<WORD>(nCapacity)}, CONNECT_TIMEOUT_MS, nullptr);
    return m_rcLastCommand;
}

ZorRc TestDspDevice::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask)
{
    return Record(true, eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc TestDspDevice::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                  DWORD cbMask)
{
    return Record(false, eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc TestDspDevice::OnDisable()
{
    ++m_nDisables;
    return VdLogicalDevice::OnDisable();
}
