/*
 * Keeps the processor's host-side state, takes it through init, open and close, and answers
 * requests for attributes, texts and debug dumps. Attribute ids below ZOR_ATTR_END go to the base
 * class; the others reach the memory map and option fields directly or ask the running program
 * through SystemQuery, which checks the reply's size and result word for its callers. A derived
 * class must set the memory map and attach its buffers in its constructor, since the size checks
 * here depend on them. ResetProtocolState clears what the event service shares, under the
 * driver-wide mutex.
 */
#include "Sys/DeviceCore/VdDspC54x.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspSystemCommands.h"

namespace
{
constexpr DWORD COMMAND_QUEUE_LIMIT = 64;
constexpr DWORD RX_OVERFLOW_LIMIT = 5;

// Indexed by reason minus ZOR_RC_FIRST_CLASS_REASON, so the order must follow the reason codes. A
// reason added before VD_DSP_REASON_END without a text here would yield a null pointer.
const char* const s_apszReasonText[VD_DSP_REASON_END - ZOR_RC_FIRST_CLASS_REASON] = {
    "Data too large for the supplied buffer. Supply a larger buffer.",
    "Invalid channel",
    "Communication failure with the DSP",
    "No response from DSP Kernel",
    "No free logical device",
};

const char* const s_apszEventText[ZOR_DSP_EVENT_COUNT] = {
    "ZorSpm1 Receive overflow",
    "ZorSpm1 Undefined Internal error",
    "ZorSpm1 Error. Unknown notify code for System Notify Event Handle.",
    "Invalid Notify Event Handle. Could not find a matching logical device for this handle.",
    "Event frequency from the DSP is too high. Driver cannot handle all these events.",
    "Fatal error has occurred. The device is automatically disabled.",
    "Event frequency from the DSP is seriously high. Fatal errors are imminent",
};

// This and the next two tests rely on each group of ids being consecutive; a new id must go inside
// its group.
bool IsMemoryMapAttribute(DWORD nId)
{
    return nId >= ZOR_ATTR_DSP_EVENT_BUF_START_ADDR && nId <= ZOR_ATTR_DSP_IOCTL_DATA_MAX_SIZE;
}

bool IsOptionAttribute(DWORD nId)
{
    return nId >= ZOR_ATTR_DSP_EVENT_HAS_HANDLE && nId <= ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT;
}

bool IsStatisticAttribute(DWORD nId)
{
    return nId >= ZOR_ATTR_DSP_RING_STAT0 && nId <= ZOR_ATTR_DSP_STAT4;
}

// Copies at most four bytes: the source needs no alignment, a longer value is cut off, and bytes
// that a shorter one lacks stay zero.
DWORD ReadValue(const void* pValue, DWORD cbValue)
{
    DWORD nValue = 0;
    memcpy(&nValue, pValue, cbValue < sizeof(nValue) ? cbValue : sizeof(nValue));
    return nValue;
}

// Reads exactly two bytes. On a little-endian host that is the low half of a DWORD, so 0x00011003
// gives 0x1003.
WORD ReadFirstHalf(const void* pValue)
{
    WORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    return nValue;
}
} // namespace

// The base of the family: no create function of its own.
const VdClassInfo VdDspC54x::s_ClassInfo = {"VdDspC54x", nullptr, &VdDsp::s_ClassInfo, 0};

// Until the derived constructor calls AttachBuffers, the buffer pointers are null and the word
// count is zero, so SetAttributeValue refuses every ring length and mailbox size.
VdDspC54x::VdDspC54x()
    : m_map{0, 0, 0, 0, 0}, m_abHpiData{}, m_pReplyBuffer(nullptr), m_pEventData(nullptr),
      m_nEventDataWords(0), m_nServiceTaskRef(0), m_nServiceTime(0), m_sides{}
{
    FlushVdIrp(VD_DSP_COMMAND_PATH);
    SetVdIrpQueueLimit(VD_DSP_COMMAND_PATH, COMMAND_QUEUE_LIMIT);
    ResetProtocolState();
    SetDefaultOptions();
}

// The mutex and the event release and signal themselves as they go.
VdDspC54x::~VdDspC54x() = default;

const VdClassInfo* VdDspC54x::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdDspC54x::GetApiDeviceType() const
{
    return ZOR_DEVICE_DSP;
}

LONG VdDspC54x::GetHwDeviceType() const
{
    return VD_HW_TYPE_DSP_C54X;
}

// Stores the pointers only. The arrays are members of the derived object and are gone before this
// class's destructor runs, so nothing there may use them.
void VdDspC54x::AttachBuffers(WORD* pReplyBuffer, WORD* pEventData, DWORD nEventDataWords)
{
    m_pReplyBuffer = pReplyBuffer;
    m_pEventData = pEventData;
    m_nEventDataWords = nEventDataWords;
}

// Called at construction and again by OnOpen, so options changed through attributes last only
// until the next open.
void VdDspC54x::SetDefaultOptions()
{
    m_bEventHasHandle = 1;
    m_bEventHasTaskRef = 1;
    m_bEventHasTimestamp = 0;
    m_bIoctlHasHandle = 1;
    m_bIoctlHasTaskRef = 1;
    m_bRxOverflowDisables = 1;
}

void VdDspC54x::ResetProtocolState()
{
    {
        // The event service reads this state under the driver-wide mutex.
        VdDriverLockGuard lock;
        memset(m_apLogicalDevices, 0, sizeof(m_apLogicalDevices));
        m_nLogicalDevices = 0;
        memset(m_sides, 0, sizeof(m_sides));
        m_nRxOverflowCount = 0;
        m_nRxOverflowLimit = RX_OVERFLOW_LIMIT;
        m_nVdIrpMaxUsage = 0;
        ForgetCommand();
        m_dsp2HostCmdBufAddr = 0;
        ClearProgramFlags();
        OsaLockGuard dspLock(&m_dspMutex);
        m_bWaitingForReply = false;
        m_nSystemTicket = VdDspCommandTickets::NO_TICKET;
        m_nReplyWords = 0;
        m_tickets.Clear();
        // Released before the flush because the request path's mutex comes ahead of this one in
        // the lock order; flushing with it held could deadlock.
        dspLock.Unlock();
        // A request that never got its reply must not block every later start.
        FlushVdIrp(VD_DSP_COMMAND_PATH);
    }
}

void VdDspC54x::ClearProgramFlags()
{
    m_bProgramLoaded = false;
    m_bProgramStarted = false;
}

// --- Life cycle ------------------------------------------------------------------------------

ZorRc VdDspC54x::OnInit()
{
    OSA_ASSERT_TEXT(m_map.m_nIoctlDataMaxSize <= VD_DSP_SDK_IOCTL_DATA_MAX_SIZE,
                    "m_nHpiIoctlDataMaxSize <= VD_DSP_SDK_IOCTL_DATA_MAX_SIZE");
    ZorRc rc = VdDsp::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The kernel goes in first and the processor is then held in reset, the state OnClose also
    // aims for. LoadKernel is virtual, so a derived class can boot in its own way.
    rc = LoadKernel();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return HwResetOn();
}

// The queue flush and the option defaults are applied even when the base open fails; its result is
// still what the caller gets.
ZorRc VdDspC54x::OnOpen()
{
    ZorRc rc = VdDsp::OnOpen();
    FlushVdIrp(VD_DSP_COMMAND_PATH);
    SetDefaultOptions();
    return rc;
}

// A closed processor holds the bootstrap kernel and sits in reset.
ZorRc VdDspC54x::OnClose()
{
    ZorRc rc = VdDsp::OnClose();
    // A failed kernel load is only traced: the reset and the flag clearing still follow, and the
    // caller gets the base close's result.
    ZorRc rcKernel = LoadKernel();
    if (ZOR_FAILED(rcKernel))
    {
        OSA_TRACE("VdDspC54x[%d]::OnClose  LoadKernel failed (%#X)\n", (int)GetInstance(),
                  (unsigned)rcKernel);
    }
    (void)HwResetOn();
    ClearProgramFlags();
    return rc;
}

// Clears only the overflow count; the hardware, the program and the queued commands stay as they
// are.
ZorRc VdDspC54x::SwReset()
{
    m_nRxOverflowCount = 0;
    return ZOR_S_OK;
}

// --- Texts ------------------------------------------------------------------------------------

ZorRc VdDspC54x::EventCode2String(LONG nEventCode, const char** ppszText)
{
    if (nEventCode < 0 || nEventCode >= ZOR_DSP_EVENT_COUNT)
    {
        return VD_RC_DSP_C54X_EVENT_UNKNOWN;
    }
    *ppszText = s_apszEventText[nEventCode];
    return ZOR_S_OK;
}

ZorRc VdDspC54x::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    DWORD nReason = ZorRcGetReason(rcReason);
    // Lower reasons are left to the base class; from ZOR_RC_FIRST_CLASS_REASON on, the table above
    // applies, that first reason being entry 0.
    if (nReason < ZOR_RC_FIRST_CLASS_REASON)
    {
        return VdDsp::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
    }
    if (nReason >= VD_DSP_REASON_END)
    {
        return VD_RC_DSP_C54X_TEXT_UNKNOWN_REASON;
    }
    *ppszText = s_apszReasonText[nReason - ZOR_RC_FIRST_CLASS_REASON];
    return ZOR_S_OK;
}

// --- Attributes -------------------------------------------------------------------------------

ZorRc VdDspC54x::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDsp::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    if (nId > ZOR_ATTR_DSP_LAST)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return VD_RC_DSP_C54X_ATTR_TYPE_UNKNOWN_ID;
    }
    *pnType = IsOptionAttribute(nId) ? ZOR_ATTR_TYPE_BOOL : ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = (IsMemoryMapAttribute(nId) || IsOptionAttribute(nId)) ? 0 : 1;
    return ZOR_S_OK;
}

ZorRc VdDspC54x::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDsp::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    // Values here are one DWORD. On this and later failures the returned size stays zero and
    // pBuffer is not written.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_DSP_C54X_ATTR_GET_SMALL;
    }
    DWORD nValue = 0;
    ZorRc rc = ZOR_S_OK;
    switch (nId)
    {
    case ZOR_ATTR_DSP_EVENT_BUF_START_ADDR:
        nValue = m_map.m_nEventBufStartAddr;
        break;
    case ZOR_ATTR_DSP_EVENT_BUF_LEN:
        nValue = m_map.m_nEventBufLen;
        break;
    case ZOR_ATTR_DSP_EVENT_BUF_PROCESSING_ADDR:
        nValue = m_map.m_nEventBufProcessingAddr;
        break;
    case ZOR_ATTR_DSP_IOCTL_CODE_ADDR:
        nValue = m_map.m_nIoctlCodeAddr;
        break;
    case ZOR_ATTR_DSP_IOCTL_DATA_MAX_SIZE:
        nValue = m_map.m_nIoctlDataMaxSize;
        break;
    case ZOR_ATTR_DSP_EVENT_HAS_HANDLE:
        nValue = m_bEventHasHandle;
        break;
    case ZOR_ATTR_DSP_EVENT_HAS_TASK_REF:
        nValue = m_bEventHasTaskRef;
        break;
    case ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP:
        nValue = m_bEventHasTimestamp;
        break;
    case ZOR_ATTR_DSP_IOCTL_HAS_HANDLE:
        nValue = m_bIoctlHasHandle;
        break;
    case ZOR_ATTR_DSP_IOCTL_HAS_TASK_REF:
        nValue = m_bIoctlHasTaskRef;
        break;
    // This id carries the on/off option, not the count held in m_nRxOverflowLimit.
    case ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT:
        nValue = m_bRxOverflowDisables;
        break;
    case ZOR_ATTR_DSP_SYSTEM_VALUE:
    {
        WORD aReply[VD_DSP_SDK_ATTRIBUTE_REPLY_CB / sizeof(WORD)] = {};
        // Waits for the running program, whose reply needs the driver-wide mutex, so the caller
        // must not hold it.
        rc = SystemQuery(ZORDSP_SDK_IO_GET_ATTRIBUTE, sizeof(aReply), VD_DSP_ATTRIBUTE_TIMEOUT_MS, aReply,
                         VD_RC_DSP_C54X_ATTR_SYSTEM_REPLY_SIZE, VD_RC_DSP_C54X_ATTR_SYSTEM_DSP_FAILED);
        // Word 0 is the DSP's result and word 1 the value. The array starts zeroed, so reading it
        // before rc is checked is defined.
        nValue = aReply[1];
        break;
    }
    default:
        if (!IsStatisticAttribute(nId))
        {
            return VD_RC_DSP_C54X_ATTR_GET_UNKNOWN_ID;
        }
        rc = GetStatisticAttribute(nId, &nValue);
        break;
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

// The five statistic words of the firmware's attribute reply; the first two are ring fill levels.
ZorRc VdDspC54x::GetStatisticAttribute(DWORD nId, DWORD* pnValue)
{
    WORD aReply[VD_DSP_SPM1_ATTRIBUTE_REPLY_CB / sizeof(WORD)] = {};
    ZorRc rc = SystemQuery(ZORSPM1_IO_GET_ATTRIBUTE, sizeof(aReply), VD_DSP_ATTRIBUTE_TIMEOUT_MS, aReply,
                           VD_RC_DSP_C54X_ATTR_STAT_REPLY_SIZE, VD_RC_DSP_C54X_ATTR_STAT_DSP_FAILED);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Word 0 is the result, so statistics start at word 1: ZOR_ATTR_DSP_RING_STAT0 gives 0 + 1,
    // and an id three higher gives word 4.
    DWORD nWord = nId - ZOR_ATTR_DSP_RING_STAT0 + 1;
    // Ring words are subtracted from the ring length: with a length of 0x05F0, a reply of 0x05E0
    // reports 0x10. The other words pass through unchanged.
    bool bRingLevel = nId == ZOR_ATTR_DSP_RING_STAT0 || nId == ZOR_ATTR_DSP_RING_STAT1;
    *pnValue = bRingLevel ? static_cast<DWORD>(m_map.m_nEventBufLen) - aReply[nWord] : aReply[nWord];
    return ZOR_S_OK;
}

// For this class's own ids it changes host-side fields only. No command tells the running program,
// so the values must match the layout and options that program uses.
ZorRc VdDspC54x::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDsp::SetAttributeValue(nId, pValue, cbValue);
    }
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_DSP_C54X_ATTR_SET_SMALL;
    }
    const WORD nHalf = ReadFirstHalf(pValue);
    const DWORD nValue = ReadValue(pValue, cbValue);
    switch (nId)
    {
    case ZOR_ATTR_DSP_EVENT_BUF_START_ADDR:
        m_map.m_nEventBufStartAddr = nHalf;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_EVENT_BUF_LEN:
        // The event data buffer holds the ring it was built for and one word more.
        if (nHalf == 0 || static_cast<DWORD>(nHalf) + 1 > m_nEventDataWords)
        {
            return VD_RC_DSP_C54X_ATTR_SET_BAD_RING_LEN;
        }
        m_map.m_nEventBufLen = nHalf;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_EVENT_BUF_PROCESSING_ADDR:
        m_map.m_nEventBufProcessingAddr = nHalf;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_IOCTL_CODE_ADDR:
        m_map.m_nIoctlCodeAddr = nHalf;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_IOCTL_DATA_MAX_SIZE:
        // Replies are read into the reply buffer, which has room for this many words.
        if (nHalf == 0 || m_pReplyBuffer == nullptr || nHalf > VD_DSP_REPLY_BUFFER_WORDS)
        {
            return VD_RC_DSP_C54X_ATTR_SET_BAD_MAILBOX_SIZE;
        }
        m_map.m_nIoctlDataMaxSize = nHalf;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_EVENT_HAS_HANDLE:
        // Options are stored as given, not reduced to 0 or 1, so a value of 2 reads back as 2.
        m_bEventHasHandle = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_EVENT_HAS_TASK_REF:
        m_bEventHasTaskRef = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP:
        m_bEventHasTimestamp = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_IOCTL_HAS_HANDLE:
        m_bIoctlHasHandle = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_IOCTL_HAS_TASK_REF:
        m_bIoctlHasTaskRef = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT:
        m_bRxOverflowDisables = nValue;
        return ZOR_S_OK;
    default:
        return VD_RC_DSP_C54X_ATTR_SET_UNKNOWN_ID;
    }
}

// --- Debug dumps ------------------------------------------------------------------------------

ZorRc VdDspC54x::DbgDump(LONG nCmd)
{
    switch (nCmd)
    {
    case VD_DSP_DUMP_FIRMWARE:
    {
        WORD aReply[VD_DSP_RESULT_REPLY_CB / sizeof(WORD)] = {};
        return SystemQuery(ZORSPM1_IO_DEBUG_DUMP, sizeof(aReply), VD_DSP_DEBUG_DUMP_TIMEOUT_MS, aReply,
                           VD_RC_DSP_C54X_DUMP_REPLY_SIZE, VD_RC_DSP_C54X_DUMP_DSP_FAILED);
    }
    case VD_DSP_DUMP_INIT_BSP:
        return InitBsp();
    case VD_DSP_DUMP_QUEUE_USAGE:
        OSA_TRACE("VdDspC54x[%d]::m_nVdIrpMaxUsage = %d, CurrentUsage %d\n", (int)GetInstance(),
                  (int)m_nVdIrpMaxUsage, (int)GetVdIrpQueueLength(VD_DSP_COMMAND_PATH));
        return VD_RC_DSP_C54X_DUMP_QUEUE_USAGE;
    case VD_DSP_DUMP_TIMING:
    {
        WORD aReply[VD_DSP_TIMING_REPLY_CB / sizeof(WORD)] = {};
        ZorRc rc = SystemQuery(ZORSPM1_IO_GET_TIMING, sizeof(aReply), VD_DSP_TIMING_TIMEOUT_MS, aReply,
                               VD_RC_DSP_C54X_TIMING_REPLY_SIZE, VD_RC_DSP_C54X_TIMING_DSP_FAILED);
        OSA_TRACE("VdDspC54x[%d]::DbgDump bIsRunning=%d timeDiff=%d\n", (int)GetInstance(), (int)aReply[1],
                  (int)aReply[2]);
        return rc;
    }
    default:
        return VdDsp::DbgDump(nCmd);
    }
}

// --- System commands --------------------------------------------------------------------------

ZorRc VdDspC54x::SystemQuery(WORD nCode, DWORD nReplyCb, DWORD nTimeoutMs, WORD* pReply, ZorRc rcBadSize,
                             ZorRc rcDspFailed)
{
    // Sends the code without data and waits for the reply. The caller picks the two error codes,
    // so a bad reply names the query it came from, while a failed call passes its own code
    // through.
    WORD cbReply = 0;
    ZorRc rc = DspIoControlCall(nCode, nullptr, 0, pReply, nReplyCb, nTimeoutMs, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The size must match exactly, which lets callers index their reply words without checks of
    // their own.
    if (cbReply != nReplyCb)
    {
        return rcBadSize;
    }
    return pReply[0] != 0 ? rcDspFailed : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdDspC54x::InitBsp()
{
    VdDevice* pParent = GetParent();
    const VdRegisterBus* pBus = GetRegisterBus();
    // The program must be loaded, and this device, its parent and the register bus must all be
    // working; each pointer is tested before its state is read.
    bool bRunning = m_bProgramLoaded && GetState() == ZOR_DEVICE_WORKING && pParent != nullptr &&
                    pParent->GetState() == ZOR_DEVICE_WORKING && pBus != nullptr &&
                    pBus->GetState() == ZOR_DEVICE_WORKING;
    if (!bRunning)
    {
        OSA_TRACE("DSP is not started. Ignoring this call to InitBsp() for DSP#%d\n", (int)GetInstance());
        // Reported as success, so a clock change on a stopped processor is not an error.
        return ZOR_S_OK;
    }
    WORD aReply[VD_DSP_RESULT_REPLY_CB / sizeof(WORD)] = {};
    return SystemQuery(ZORDSP_SDK_IO_INIT_BSP, sizeof(aReply), VD_DSP_INIT_BSP_TIMEOUT_MS, aReply,
                       VD_RC_DSP_C54X_BSP_REPLY_SIZE, VD_RC_DSP_C54X_BSP_DSP_FAILED);
}
