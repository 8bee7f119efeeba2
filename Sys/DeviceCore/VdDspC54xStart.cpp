// The program start of VdDspC54x: the event ring and the mailbox prepared in the processor's
// memory, the run command, the processor enabled (and for the start its board and parent), and
// the start dialogue with the program: its clock mode, the check of its memory map and its timer.
#include "Sys/DeviceCore/VdDspC54x.h"

#include <ZorInterfaceVersion.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspClockMode.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdDspSystemCommands.h"

namespace
{
constexpr DWORD START_SETTLE_US = 50000;
constexpr DWORD START_TIMEOUT_MS = 2000;
constexpr DWORD TIMER_TIMEOUT_MS = 1000;
constexpr DWORD START_REPLY_WORDS = 16; // the reply's words, of which the first five are read
constexpr DWORD START_SHORT_REPLY_CB = 2;

// The start reply's words that the driver reads.
enum StartReplyWord
{
    START_RESULT = 0,
    START_EVENT_BUF_ADDR = 1,
    START_EVENT_BUF_LEN = 2,
    START_IOCTL_CODE_ADDR = 3,
};

bool IsWorking(const VdDevice* pDevice)
{
    return pDevice != nullptr && pDevice->GetState() == ZOR_DEVICE_WORKING;
}
} // namespace

ZorRc VdDspC54x::StartProgram(LONG nRunAddress)
{
    if (nRunAddress < 0)
    {
        return VD_RC_DSP_C54X_START_BAD_ADDRESS;
    }
    PrepareRingAndMailbox();
    m_bProgramStarted = true;
    (void)IssueRunCmd(static_cast<DWORD>(nRunAddress));
    return EnableAndStartDialogue();
}

ZorRc VdDspC54x::EnableAndStartDialogue()
{
    ZorRc rc = Enable();
    if (ZOR_FAILED(rc))
    {
        m_bProgramStarted = false;
        return rc;
    }
    // The replies of the dialogue come through the board's interrupt service: the board and the
    // parent work at least for the start.
    VdDevice* pParent = GetParent();
    VdDevice* pBoard = GetBoard();
    const bool bParentWorked = IsWorking(pParent);
    const bool bBoardWorked = IsWorking(pBoard);
    if (pParent != nullptr && !bParentWorked)
    {
        rc = pParent->Enable();
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdDspC54x[%d]::StartProgram  Could not enable Parent\n", (int)GetInstance());
            return rc;
        }
    }
    if (pBoard != nullptr && !IsWorking(pBoard))
    {
        rc = pBoard->Enable();
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdDspC54x[%d]::StartProgram  Could not enable Nic\n", (int)GetInstance());
            return rc;
        }
    }
    m_bProgramLoaded = true;
    rc = StartDialogue();
    // The board and the parent get their earlier states back; the processor stays enabled.
    if (pBoard != nullptr && !bBoardWorked)
    {
        (void)pBoard->Disable();
    }
    if (pParent != nullptr && !bParentWorked && pParent != pBoard)
    {
        (void)pParent->Disable();
    }
    return rc;
}

void VdDspC54x::ForgetMailbox()
{
    VdDriverLockGuard lock;
    // A request that never got its reply must not block the start dialogue.
    FlushVdIrp(VD_DSP_COMMAND_PATH);
    ForgetCommand();
}

void VdDspC54x::PrepareRingAndMailbox()
{
    VdDriverLockGuard lock;
    ForgetMailbox();
    m_dsp2HostCmdBufAddr = m_map.m_nEventBufStartAddr;
    (void)SetHpia(static_cast<WORD>(m_map.m_nEventBufStartAddr - 1));
    WriteHpidFill(VD_DSP_RING_EMPTY, m_map.m_nEventBufLen);
    (void)SetHpia(static_cast<WORD>(m_map.m_nEventBufProcessingAddr - 1));
    (void)WriteHpid(m_map.m_nEventBufStartAddr);
    (void)SetHpia(static_cast<WORD>(m_map.m_nIoctlCodeAddr - 1));
    (void)WriteHpid(VD_DSP_MAILBOX_FREE);
}

// The clock-mode value that the parent's clocks select.
ZorRc VdDspC54x::SelectStartClockWord(WORD* pnClockWord)
{
    const VdHwDevice* pHost =
        static_cast<const VdHwDevice*>(DynamicCast(&VdHwDevice::s_ClassInfo, GetParent()));
    const DWORD nClkIn = pHost != nullptr ? pHost->GetDspClkInFrequency() : 0;
    const DWORD nClkMax = pHost != nullptr ? pHost->GetDspMaxFrequency() : 0;
    return VdDspClockMode::Select(GetInstance(), nClkIn, nClkMax, pnClockWord);
}

DWORD VdDspC54x::StartSettleUs() const
{
    return START_SETTLE_US;
}

ZorRc VdDspC54x::StartDialogue()
{
    WORD nClkMdVal = 0;
    ZorRc rc = SelectStartClockWord(&nClkMdVal);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    OsaStallExecution(StartSettleUs());

    const WORD aStart[] = {nClkMdVal, ZOR_INTERFACE_VERSION.m_nMajor, ZOR_INTERFACE_VERSION.m_nMinor,
                           ZOR_INTERFACE_VERSION.m_nStatus, ZOR_INTERFACE_VERSION.m_nLevel};
    WORD aReply[START_REPLY_WORDS] = {};
    WORD cbReply = 0;
    rc = DspIoControlCall(ZORDSP_SDK_IO_START_PROGRAM, aStart, sizeof(aStart), aReply, sizeof(aReply),
                          START_TIMEOUT_MS, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (cbReply == sizeof(aReply))
    {
        if (aReply[START_RESULT] != 0)
        {
            return VD_RC_DSP_C54X_START_DSP_FAILED;
        }
        const struct
        {
            WORD m_nDsp;
            WORD m_nHost;
            const char* m_pszItem;
            ZorRc m_rc;
        } aChecks[] = {
            {aReply[START_EVENT_BUF_ADDR], m_map.m_nEventBufStartAddr, "ZORDSP_SDK_EVENT_BUF_ADDR",
             VD_RC_DSP_C54X_START_RING_ADDR},
            {aReply[START_EVENT_BUF_LEN], m_map.m_nEventBufLen, "ZORDSP_SDK_EVENT_BUF_LEN",
             VD_RC_DSP_C54X_START_RING_LEN},
            {aReply[START_IOCTL_CODE_ADDR], m_map.m_nIoctlCodeAddr, "ZORDSP_SDK_IOCTL_CODE_ADDR",
             VD_RC_DSP_C54X_START_MAILBOX_ADDR},
        };
        for (const auto& check : aChecks)
        {
            if (check.m_nDsp != check.m_nHost)
            {
                OSA_TRACE("VdDspC54x[%d]::StartProgram  Incompatible %s. DSP uses %.4X. Host uses %.4X.\n",
                          (int)GetInstance(), check.m_pszItem, (unsigned)check.m_nDsp,
                          (unsigned)check.m_nHost);
                return check.m_rc;
            }
        }
    }
    else if (cbReply == START_SHORT_REPLY_CB)
    {
        if (aReply[START_RESULT] != 0)
        {
            return VD_RC_DSP_C54X_START_SHORT_DSP_FAILED;
        }
    }
    else
    {
        return VD_RC_DSP_C54X_START_REPLY_SIZE;
    }

    WORD aTimer[VD_DSP_RESULT_REPLY_CB / sizeof(WORD)] = {};
    rc = DspIoControlCall(ZORDSP_SDK_IO_INIT_TIMER, nullptr, 0, aTimer, sizeof(aTimer), TIMER_TIMEOUT_MS,
                          &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (cbReply != sizeof(aTimer))
    {
        return VD_RC_DSP_C54X_TIMER_REPLY_SIZE;
    }
    return aTimer[0] != 0 ? VD_RC_DSP_C54X_TIMER_DSP_FAILED : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdDspC54x::RestartProgram()
{
    if (!m_bProgramLoaded)
    {
        return VD_RC_DSP_C54X_RESTART_NOT_LOADED;
    }
    // The kernel processors restart at run address 1.
    return StartProgram(1);
}
