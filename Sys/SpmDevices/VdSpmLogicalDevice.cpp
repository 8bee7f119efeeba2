/*
 * Connects the driver's device callbacks to firmware commands and gives the function classes their
 * common parts. Life-cycle and connection callbacks go through m_commands, and OnDeviceNotify
 * feeds the firmware's replies back to it, which is what lets a waiting command finish. Derived
 * classes build on the protected helpers for texts, dialling and attributes; these take the
 * class's own tables and refusal codes as arguments. What a helper does not cover itself, such as
 * low attribute ids and general reasons, goes to VdLogicalDevice.
 */
#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"

namespace
{
constexpr DWORD HIGHEST_DATA_FORMAT = 4;
// The codes are matched to the link's failures by position, so their order must follow the
// structure's fields.
const VdSpmCommandLinkCodes s_commandCodes = {
    VD_RC_SPM_CALL_HOST_NOT_WORKING, VD_RC_SPM_CALL_NOT_QUEUED, VD_RC_SPM_CALL_CLOSED,
    VD_RC_SPM_CALL_WAIT_FAILED,      VD_RC_SPM_CALL_TIMEOUT,    VD_RC_SPM_CALL_REPLY_TOO_LARGE};
// The base's commands carry the handle as their task reference, wait 2000 ms for a result word,
// pass the firmware's reason on, flush request path 0 before open and reset, and enable and
// disable with the user words.
constexpr VdSpmFunctionProfile s_profile = {
    "VdSpmLogicalDevice",
    &s_commandCodes,
    true, // the handle as task reference
    VD_SPM_RESULT_TIMEOUT_MS,
    VD_RC_SPM_RESULT_SIZE,
    true, // the firmware's reason
    {VD_FILE_SPM_LOGICAL_DEVICE, VD_SPM_FIRMWARE_FAILURE_LINE, VD_RC_SPM_FIRMWARE_FAILED},
    true, // flush before open and reset
    true, // the user words
    VD_RC_SPM_CONNECT_INTERFACE,
    VD_RC_SPM_CONNECT_MASK};
} // namespace

const VdClassInfo VdSpmLogicalDevice::s_ClassInfo = {"VdSpmLogicalDevice", nullptr,
                                                     &VdLogicalDevice::s_ClassInfo, 0};

// m_commands keeps a reference to s_profile, which is therefore a static object shared by all
// devices of this base. Function code 0x12, for example, gives the handle 0x1200, whose low byte
// stays free for the host's table index. As the handle is set here, the default id in Open applies
// only if something sets it back to -1.
VdSpmLogicalDevice::VdSpmLogicalDevice(WORD nFunctionCode) : m_nRequestTag(0), m_commands(*this, s_profile)
{
    m_iLocalDevId = VdSpmFunctionHandle(nFunctionCode);
}

VdSpmLogicalDevice::~VdSpmLogicalDevice() = default;

const VdClassInfo* VdSpmLogicalDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

bool VdSpmLogicalDevice::IsWorkingWithHost() const
{
    return m_commands.IsWorkingWithHost();
}

// --- The command round trip ---------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply,
                                           DWORD cbReply, DWORD nTimeoutMs, WORD* pcbReply)
{
    return m_commands.Call(nCode, pData, cbData, pReply, cbReply, nTimeoutMs, pcbReply);
}

ZorRc VdSpmLogicalDevice::DspIoControlRc(WORD nCode, const void* pData, WORD cbData)
{
    return m_commands.CommandRc(nCode, pData, cbData);
}

// The firmware uses the same numbers as the caller, so the mapping is a range check and a
// narrowing to one word. On a refusal the output is left untouched.
ZorRc VdSpmLogicalDevice::MapDataFormat(DWORD nDataFormat, WORD* pnFirmwareFormat)
{
    if (nDataFormat > HIGHEST_DATA_FORMAT)
    {
        return VD_RC_SPM_DATA_FORMAT;
    }
    *pnFirmwareFormat = static_cast<WORD>(nDataFormat);
    return ZOR_S_OK;
}

// --- Notifications ------------------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                         const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // A command reply ends here and does not reach the device base; the other notices are passed
    // on unchanged.
    if (nCode != ZORDSP_SDK_EVENT_COMMAND_COMPLETE)
    {
        return VdLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                               hDspDevHandle, bOddByte);
    }
    m_commands.StoreReply(pWords, nWords);
    return ZOR_S_OK;
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::OnOpen()
{
    // The firmware opens first. If it refuses, the base's open is not run and the caller gets the
    // firmware command's code.
    const ZorRc rc = m_commands.Open();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return VdLogicalDevice::OnOpen();
}

ZorRc VdSpmLogicalDevice::OnClose()
{
    // The reverse of a strict open: the base closes whether or not the firmware answered the close
    // command.
    m_commands.Close();
    return VdLogicalDevice::OnClose();
}

ZorRc VdSpmLogicalDevice::SwReset()
{
    return m_commands.Reset();
}

ZorRc VdSpmLogicalDevice::OnEnable()
{
    return m_commands.Enable();
}

ZorRc VdSpmLogicalDevice::OnDisable()
{
    // With the device or its host stopped there is nobody to take the command, so disabling counts
    // as done and a shutdown is not held up by an error. OnEnable has no such check and reports
    // the failure.
    return IsWorkingWithHost() ? m_commands.Disable() : static_cast<ZorRc>(ZOR_S_OK);
}

// --- Connections --------------------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                    DWORD cbMask)
{
    return m_commands.SendConnectRecord(ZORDSP_SDK_IO_CONNECT, eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc VdSpmLogicalDevice::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                       DWORD cbMask)
{
    return m_commands.SendConnectRecord(ZORDSP_SDK_IO_DISCONNECT, eInterface, hPipe, nCapacity, pMask,
                                        cbMask);
}

// --- What the function classes share -------------------------------------------------------------

ZorRc VdSpmLogicalDevice::EventText(const char* const* apszTexts, DWORD nTexts, LONG nEventCode, ZorRc rcNone,
                                    const char** ppszText)
{
    // The sign is tested before the cast; an index equal to nTexts is already outside. The
    // caller's text pointer is not written in that case.
    if (nEventCode < 0 || static_cast<DWORD>(nEventCode) >= nTexts)
    {
        return rcNone;
    }
    *ppszText = apszTexts[nEventCode];
    return ZOR_S_OK;
}

ZorRc VdSpmLogicalDevice::ClassResultText(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                          const char* const (&apszTexts)[2], ZorRc rcNone,
                                          const char** ppszText)
{
    const DWORD nReason = ZorRcGetReason(rcReason);
    if (nReason < ZOR_RC_FIRST_CLASS_REASON)
    {
        return VdLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
    }
    // The first class reason is the table's base: reason 29 picks text 0 and reason 30 text 1.
    if (nReason == VD_SPM_REASON_INVALID_VALUE || nReason == VD_SPM_REASON_BUSY)
    {
        *ppszText = apszTexts[nReason - VD_SPM_REASON_INVALID_VALUE];
        return ZOR_S_OK;
    }
    return rcNone;
}

// Checks the request, translates the digits and starts the string. Success means that the firmware
// accepted the command, not that the string has been played; the end comes later as a
// notification, which the dialler turns into its event. The order of the checks decides which code
// a request with several faults gets: state, then busy, then count, then characters.
ZorRc VdSpmLogicalDevice::DialString(WORD nCommand, const BYTE* pDigits, DWORD nCount, LONG nTag,
                                     const VdSpmDialRefusals& refusals, VdSpmDialWordFunction pfnWordOf,
                                     LONG nSetting, std::atomic<DWORD>* pbDialling)
{
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return refusals.m_rcNotWorking;
    }
    if (pbDialling->load() != 0)
    {
        return refusals.m_rcBusy;
    }
    // Unsigned: a negative count is refused as well.
    if (nCount > VD_SPM_DIAL_MAX_DIGITS)
    {
        return refusals.m_rcCount;
    }
    // The command has a fixed length and is sent whole, so unused words must be 0. Three digits
    // fill words 0 to 2, the end mark goes into word 3 and words 4 to 33 stay 0.
    WORD anCommand[VD_SPM_DIAL_COMMAND_WORDS] = {};
    for (DWORD i = 0; i < nCount; ++i)
    {
        // A character without a word refuses the whole string. Tag and busy flag are still
        // untouched at this point, so the dialler can take the next request at once.
        if (!pfnWordOf(nSetting, pDigits[i], &anCommand[i]))
        {
            return refusals.m_rcInvalid;
        }
    }
    // At the limit of 32 digits the mark lands in word 32, still inside the 34 words. A count of 0
    // passes the checks and sends the mark alone in word 0.
    anCommand[nCount] = VD_SPM_DIAL_END_MARK;
    // Stored before the command goes out, because the notice of the string's end may come before
    // DspIoControlRc returns and its event reads this tag.
    m_nRequestTag = nTag;
    pbDialling->store(1);
    const ZorRc rc = DspIoControlRc(nCommand, anCommand, sizeof(anCommand));
    if (ZOR_FAILED(rc))
    {
        // The string counts as not started, so the flag is taken back; otherwise later dials would
        // be refused as busy until a reset.
        pbDialling->store(0);
    }
    return rc;
}

// --- Own attributes -----------------------------------------------------------------------------

namespace
{
constexpr DWORD HIGHEST_ATTRIBUTE_VALUE = 0x7FFF;

// Finds the storage of a class's own attribute, or null for an id past its table. With own ids
// starting at 8, id 10 is index 2. The subtraction is unsigned, so an id below the start would
// wrap to a very large index; the callers send those ids to the device base first.
DWORD* OwnAttribute(const VdSpmAttributes& attributes, DWORD nId)
{
    const DWORD nIndex = nId - ZOR_ATTR_END;
    return nIndex < attributes.m_nCount ? &attributes.m_pnValues[nIndex] : nullptr;
}
} // namespace

ZorRc VdSpmLogicalDevice::OwnAttributeType(const VdSpmAttributes& attributes, DWORD nId, DWORD* pnType,
                                           DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    // An unknown id still fills the three outputs, as an empty read-only binary, along with the
    // refusal code.
    if (OwnAttribute(attributes, nId) == nullptr)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return attributes.m_rcTypeUnknown;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdSpmLogicalDevice::OwnAttributeValue(const VdSpmAttributes& attributes, DWORD nId, void* pBuffer,
                                            DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    // Size is checked before the id, so a short buffer gets the size code even for an unknown
    // attribute. *pcbReturned is not written on either refusal.
    if (cbBuffer < sizeof(DWORD))
    {
        return attributes.m_rcGetSmall;
    }
    const DWORD* pnValue = OwnAttribute(attributes, nId);
    if (pnValue == nullptr)
    {
        return attributes.m_rcGetUnknown;
    }
    // Copied byte by byte because the caller's buffer need not be aligned for a DWORD.
    memcpy(pBuffer, pnValue, sizeof(DWORD));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}

ZorRc VdSpmLogicalDevice::SetOwnAttributeValue(const VdSpmAttributes& attributes, DWORD nId,
                                               const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdLogicalDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    // A longer value is accepted, but just its first 4 bytes count.
    if (cbValue < sizeof(DWORD))
    {
        return attributes.m_rcSetSmall;
    }
    DWORD* pnValue = OwnAttribute(attributes, nId);
    if (pnValue == nullptr)
    {
        return attributes.m_rcSetUnknown;
    }
    DWORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    // The value is checked in a local copy, so a refusal keeps the old setting: 0x7FFF is stored,
    // 0x8000 is refused. Setting an attribute here changes the stored number and sends nothing to
    // the firmware.
    if (nValue > HIGHEST_ATTRIBUTE_VALUE)
    {
        return attributes.m_rcSetRange;
    }
    *pnValue = nValue;
    return ZOR_S_OK;
}
