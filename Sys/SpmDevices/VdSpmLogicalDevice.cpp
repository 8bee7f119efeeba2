#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"

namespace
{
constexpr LONG NO_LOCAL_DEV_ID = -1;
constexpr DWORD HIGHEST_DATA_FORMAT = 4;
constexpr DWORD CONNECT_MASK_CB = 32;
constexpr DWORD CONNECT_WORD_INTERFACE = 0;
constexpr DWORD CONNECT_WORD_CAPACITY = 1;
constexpr DWORD CONNECT_WORD_MASK = 2;
constexpr DWORD CONNECT_WORD_PIPE_LOW = 18;
constexpr DWORD CONNECT_WORD_PIPE_HIGH = 19;
constexpr DWORD LOW_BYTE = 0xFF;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD HALF_SHIFT = 16;
const VdSpmCommandLinkCodes s_commandCodes = {
    VD_RC_SPM_CALL_HOST_NOT_WORKING, VD_RC_SPM_CALL_NOT_QUEUED, VD_RC_SPM_CALL_CLOSED,
    VD_RC_SPM_CALL_WAIT_FAILED,      VD_RC_SPM_CALL_TIMEOUT,    VD_RC_SPM_CALL_REPLY_TOO_LARGE};

} // namespace

const VdClassInfo VdSpmLogicalDevice::s_ClassInfo = {"VdSpmLogicalDevice", nullptr,
                                                     &VdLogicalDevice::s_ClassInfo, 0};

VdSpmLogicalDevice::VdSpmLogicalDevice(WORD nFunctionCode) : m_nRequestTag(0), m_commandLink(s_commandCodes)
{
    m_iLocalDevId = static_cast<LONG>(static_cast<DWORD>(nFunctionCode) << VD_SPM_FUNCTION_SHIFT);
}

VdSpmLogicalDevice::~VdSpmLogicalDevice() = default;

const VdClassInfo* VdSpmLogicalDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

bool VdSpmLogicalDevice::IsWorkingWithHost() const
{
    const VdDevice* pHost = GetParent();
    return GetState() == ZOR_DEVICE_WORKING && pHost != nullptr && pHost->GetState() == ZOR_DEVICE_WORKING;
}

// --- The command round trip ---------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply,
                                           DWORD cbReply, DWORD nTimeoutMs, WORD* pcbReply)
{
    return m_commandLink.Call(GetParent(), static_cast<WORD>(m_iLocalDevId), nCode,
                              static_cast<DWORD>(m_iLocalDevId), pData, cbData, pReply, cbReply, nTimeoutMs,
                              pcbReply);
}

ZorRc VdSpmLogicalDevice::DspIoControlRc(WORD nCode, const void* pData, WORD cbData)
{
    WORD nResult = 0;
    WORD cbReply = 0;
    ZorRc rc =
        DspIoControlCall(nCode, pData, cbData, &nResult, sizeof(nResult), VD_SPM_RESULT_TIMEOUT_MS, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    if (cbReply != sizeof(nResult))
    {
        return VD_RC_SPM_RESULT_SIZE;
    }
    if (nResult == 0)
    {
        return ZOR_S_OK;
    }
    // A failure word without a reason in its low byte must not read as success.
    const DWORD nReason = nResult & LOW_BYTE;
    return nReason == 0 ? VD_RC_SPM_FIRMWARE_FAILED
                        : ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, VD_SPM_FIRMWARE_FAILURE_LINE, nReason);
}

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
    if (nCode != ZORDSP_SDK_EVENT_COMMAND_COMPLETE)
    {
        return VdLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                               hDspDevHandle, bOddByte);
    }
    m_commandLink.StoreReply(pWords, nWords);
    return ZOR_S_OK;
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::OnOpen()
{
    if (m_iLocalDevId == NO_LOCAL_DEV_ID)
    {
        OSA_TRACE("Local Dev Id was not set. Using m_nEventSourceId (%d) as default.\n",
                  (int)GetEventSourceId());
        m_iLocalDevId = GetEventSourceId();
    }
    FlushVdIrpPath(0);
    ZorRc rc = DspIoControlRc(ZORDSP_SDK_IO_OPEN, nullptr, 0);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return VdLogicalDevice::OnOpen();
}

ZorRc VdSpmLogicalDevice::OnClose()
{
    // Ends a wait in progress; the lock is free again once its waiter has left.
    m_commandLink.EndWait();
    const ZorRc rc = DspIoControlRc(ZORDSP_SDK_IO_CLOSE, nullptr, 0);
    if (ZOR_FAILED(rc) && ZorRcGetReason(rc) != ZOR_E_NOT_WORKING)
    {
        OSA_TRACE("VdSpmLogicalDevice[%d]::OnClose  close command failed (%#X)\n", (int)GetInstance(),
                  (unsigned)rc);
    }
    return VdLogicalDevice::OnClose();
}

ZorRc VdSpmLogicalDevice::SwReset()
{
    FlushVdIrpPath(0);
    return DspIoControlRc(ZORDSP_SDK_IO_RESET, nullptr, 0);
}

ZorRc VdSpmLogicalDevice::SendAttributeWord(WORD nCommand, DWORD nAttribute)
{
    DWORD nValue = 0;
    DWORD cbValue = 0;
    (void)GetAttributeValue(nAttribute, &nValue, sizeof(nValue), &cbValue);
    const WORD nWord = static_cast<WORD>(nValue & LOW_HALF);
    return DspIoControlRc(nCommand, &nWord, sizeof(nWord));
}

ZorRc VdSpmLogicalDevice::OnEnable()
{
    return SendAttributeWord(ZORDSP_SDK_IO_ENABLE, ZOR_ATTR_USER_DATA0);
}

ZorRc VdSpmLogicalDevice::OnDisable()
{
    if (!IsWorkingWithHost())
    {
        return ZOR_S_OK;
    }
    return SendAttributeWord(ZORDSP_SDK_IO_DISABLE, ZOR_ATTR_USER_DATA1);
}

// --- Connections --------------------------------------------------------------------------------

ZorRc VdSpmLogicalDevice::SendConnectRecord(WORD nCommand, LONG eInterface, DWORD hPipe, LONG nCapacity,
                                            const BYTE* pMask, DWORD cbMask)
{
    WORD anRecord[VD_SPM_CONNECT_RECORD_WORDS] = {};
    if (eInterface != VD_LOGICAL_INTERFACE_INPUT && eInterface != VD_LOGICAL_INTERFACE_OUTPUT)
    {
        return VD_RC_SPM_CONNECT_INTERFACE;
    }
    anRecord[CONNECT_WORD_INTERFACE] = static_cast<WORD>(eInterface);
    anRecord[CONNECT_WORD_PIPE_LOW] = static_cast<WORD>(hPipe & LOW_HALF);
    anRecord[CONNECT_WORD_PIPE_HIGH] = static_cast<WORD>(hPipe >> HALF_SHIFT);
    anRecord[CONNECT_WORD_CAPACITY] = static_cast<WORD>(static_cast<DWORD>(nCapacity) & LOW_HALF);
    if (cbMask > CONNECT_MASK_CB)
    {
        return VD_RC_SPM_CONNECT_MASK;
    }
    // The host hands over its full mask of 32 bytes; the words carry them byte for byte.
    BYTE abMask[CONNECT_MASK_CB] = {};
    if (pMask != nullptr)
    {
        memcpy(abMask, pMask, cbMask);
    }
    memcpy(&anRecord[CONNECT_WORD_MASK], abMask, sizeof(abMask));
    return DspIoControlRc(nCommand, anRecord, sizeof(anRecord));
}

ZorRc VdSpmLogicalDevice::OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                    DWORD cbMask)
{
    return SendConnectRecord(ZORDSP_SDK_IO_CONNECT, eInterface, hPipe, nCapacity, pMask, cbMask);
}

ZorRc VdSpmLogicalDevice::OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                                       DWORD cbMask)
{
    return SendConnectRecord(ZORDSP_SDK_IO_DISCONNECT, eInterface, hPipe, nCapacity, pMask, cbMask);
}

// --- What the function classes share -------------------------------------------------------------

ZorRc VdSpmLogicalDevice::EventText(const char* const* apszTexts, DWORD nTexts, LONG nEventCode, ZorRc rcNone,
                                    const char** ppszText)
{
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
    if (nReason == VD_SPM_REASON_INVALID_VALUE || nReason == VD_SPM_REASON_BUSY)
    {
        *ppszText = apszTexts[nReason - VD_SPM_REASON_INVALID_VALUE];
        return ZOR_S_OK;
    }
    return rcNone;
}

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
    WORD anCommand[VD_SPM_DIAL_COMMAND_WORDS] = {};
    for (DWORD i = 0; i < nCount; ++i)
    {
        if (!pfnWordOf(nSetting, pDigits[i], &anCommand[i]))
        {
            return refusals.m_rcInvalid;
        }
    }
    anCommand[nCount] = VD_SPM_DIAL_END_MARK;
    m_nRequestTag = nTag;
    pbDialling->store(1);
    const ZorRc rc = DspIoControlRc(nCommand, anCommand, sizeof(anCommand));
    if (ZOR_FAILED(rc))
    {
        pbDialling->store(0);
    }
    return rc;
}

// --- Own attributes -----------------------------------------------------------------------------

namespace
{
constexpr DWORD HIGHEST_ATTRIBUTE_VALUE = 0x7FFF;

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
    if (cbBuffer < sizeof(DWORD))
    {
        return attributes.m_rcGetSmall;
    }
    const DWORD* pnValue = OwnAttribute(attributes, nId);
    if (pnValue == nullptr)
    {
        return attributes.m_rcGetUnknown;
    }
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
    if (nValue > HIGHEST_ATTRIBUTE_VALUE)
    {
        return attributes.m_rcSetRange;
    }
    *pnValue = nValue;
    return ZOR_S_OK;
}
