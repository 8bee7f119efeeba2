/*
 * Turns the actions of a firmware device into firmware commands and their answers into result
 * codes. The life-cycle methods and SendConnectRecord build a payload and pass it to CommandRc,
 * which makes the round trip through Call and the command link and then judges the one-word reply.
 * The reply arrives separately through StoreReply, which hands the words to the same link. The
 * profile decides where device classes differ: task reference, flushing, user words, time-out and
 * failure codes.
 */
#include "Sys/SpmDevices/VdSpmFunctionCommands.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdLogicalDevice.h"

namespace
{
constexpr LONG NO_LOCAL_DEV_ID = -1;
constexpr DWORD CONNECT_MASK_CB = 32;
constexpr DWORD CONNECT_WORD_INTERFACE = 0;
constexpr DWORD CONNECT_WORD_CAPACITY = 1;
constexpr DWORD CONNECT_WORD_MASK = 2;
constexpr DWORD CONNECT_WORD_PIPE_LOW = 18;
constexpr DWORD CONNECT_WORD_PIPE_HIGH = 19;
constexpr DWORD LOW_BYTE = 0xFF;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD HALF_SHIFT = 16;
} // namespace

// Device and profile are held by reference, so both must outlive this object; the link codes are
// read through the profile's pointer, which must not be null.
VdSpmFunctionCommands::VdSpmFunctionCommands(VdLogicalDevice& device, const VdSpmFunctionProfile& profile)
    : m_device(device), m_profile(profile), m_link(*profile.m_pLinkCodes)
{
}

// Commands carry the low 16 bits of the local device id. The id is read afresh for each command,
// so a change made by Open or the host takes effect with the next one.
WORD VdSpmFunctionCommands::Handle() const
{
    return static_cast<WORD>(m_device.m_iLocalDevId);
}

// A device without a parent counts as not working, whatever its own state.
bool VdSpmFunctionCommands::IsWorkingWithHost() const
{
    const VdDevice* pHost = m_device.GetParent();
    return m_device.GetState() == ZOR_DEVICE_WORKING && pHost != nullptr &&
           pHost->GetState() == ZOR_DEVICE_WORKING;
}

// --- The command round trip ---------------------------------------------------------------------

ZorRc VdSpmFunctionCommands::Call(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply,
                                  DWORD nTimeoutMs, WORD* pcbReply)
{
    const DWORD nTaskRef = m_profile.m_bHandleAsTaskRef ? static_cast<DWORD>(m_device.m_iLocalDevId) : 0;
    return m_link.Call(m_device.GetParent(), Handle(), nCode, nTaskRef, pData, cbData, pReply, cbReply,
                       nTimeoutMs, pcbReply);
}

ZorRc VdSpmFunctionCommands::CommandRc(WORD nCode, const void* pData, WORD cbData)
{
    WORD nResult = 0;
    WORD cbReply = 0;
    const ZorRc rc =
        Call(nCode, pData, cbData, &nResult, sizeof(nResult), m_profile.m_nResultTimeoutMs, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // nResult starts at 0, so an empty reply would read as success without this check.
    if (cbReply != sizeof(nResult))
    {
        return m_profile.m_rcResultSize;
    }
    if (nResult == 0)
    {
        return ZOR_S_OK;
    }
    // Without a firmware reason in the profile, any non-zero word gives the same fixed code.
    return m_profile.m_bFirmwareReason ? FirmwareFailure(nResult, m_profile.m_firmware)
                                       : m_profile.m_firmware.m_rcNoReason;
}

// Word 0x0105 gives reason 5, as the high byte is dropped. Word 0x0100 has low byte 0 and answers
// m_rcNoReason, since a code built with reason 0 would not tell a failure.
ZorRc VdSpmFunctionCommands::FirmwareFailure(WORD nResult, const VdSpmFirmwareFailure& failure)
{
    const DWORD nReason = nResult & LOW_BYTE;
    return nReason == 0 ? failure.m_rcNoReason : ZorMakeRc(failure.m_nFile, failure.m_nLine, nReason);
}

void VdSpmFunctionCommands::StoreReply(const WORD* pWords, DWORD nWords)
{
    m_link.StoreReply(pWords, nWords);
}

// --- Life cycle ---------------------------------------------------------------------------------

ZorRc VdSpmFunctionCommands::Open()
{
    // The handle has to be settled before the open command, because Call addresses the firmware
    // with it.
    if (m_device.m_iLocalDevId == NO_LOCAL_DEV_ID)
    {
        OSA_TRACE("Local Dev Id was not set. Using m_nEventSourceId (%d) as default.\n",
                  (int)m_device.GetEventSourceId());
        m_device.m_iLocalDevId = m_device.GetEventSourceId();
    }
    // Flushed ahead of the command, so requests left in path 0 are gone even if the open then
    // fails.
    if (m_profile.m_bFlushRequests)
    {
        m_device.FlushVdIrpPath(0);
    }
    return CommandRc(ZORDSP_SDK_IO_OPEN, nullptr, 0);
}

void VdSpmFunctionCommands::Close()
{
    // Ends a wait in progress; the round trip is free again once its waiter has left.
    m_link.EndWait();
    // The result goes no further than the trace: Close returns nothing, so the caller's own
    // closing goes on after a failure.
    const ZorRc rc = CommandRc(ZORDSP_SDK_IO_CLOSE, nullptr, 0);
    // A stopped processor does not answer: that close is expected and not traced.
    if (ZOR_FAILED(rc) && ZorRcGetReason(rc) != ZOR_E_NOT_WORKING)
    {
        OSA_TRACE("%s[%d]::OnClose  close command failed (%#X)\n", m_profile.m_pszClassName,
                  (int)m_device.GetInstance(), (unsigned)rc);
    }
}

ZorRc VdSpmFunctionCommands::Reset()
{
    if (m_profile.m_bFlushRequests)
    {
        m_device.FlushVdIrpPath(0);
    }
    return CommandRc(ZORDSP_SDK_IO_RESET, nullptr, 0);
}

// Sends the command bare, or with one payload word taken from the given user attribute if the
// profile asks for user words.
ZorRc VdSpmFunctionCommands::SendUserWord(WORD nCommand, DWORD nAttribute)
{
    if (!m_profile.m_bUserWords)
    {
        return CommandRc(nCommand, nullptr, 0);
    }
    // The result of the read is ignored; if the read leaves nValue untouched, the word sent is 0.
    DWORD nValue = 0;
    DWORD cbValue = 0;
    (void)m_device.GetAttributeValue(nAttribute, &nValue, sizeof(nValue), &cbValue);
    // The payload is one 16-bit word, so a value of 0x00012345 goes out as 0x2345.
    const WORD nWord = static_cast<WORD>(nValue & LOW_HALF);
    return CommandRc(nCommand, &nWord, sizeof(nWord));
}

ZorRc VdSpmFunctionCommands::Enable()
{
    return SendUserWord(ZORDSP_SDK_IO_ENABLE, ZOR_ATTR_USER_DATA0);
}

ZorRc VdSpmFunctionCommands::Disable()
{
    return SendUserWord(ZORDSP_SDK_IO_DISABLE, ZOR_ATTR_USER_DATA1);
}

// --- Connections --------------------------------------------------------------------------------

ZorRc VdSpmFunctionCommands::SendConnectRecord(WORD nCommand, LONG eInterface, DWORD hPipe, LONG nCapacity,
                                               const BYTE* pMask, DWORD cbMask)
{
    if (eInterface != VD_LOGICAL_INTERFACE_INPUT && eInterface != VD_LOGICAL_INTERFACE_OUTPUT)
    {
        return m_profile.m_rcConnectInterface;
    }
    if (cbMask > CONNECT_MASK_CB)
    {
        return m_profile.m_rcConnectMask;
    }
    // The record is 20 words, or 40 bytes: interface in word 0, capacity in word 1, mask in words
    // 2 to 17, pipe handle in words 18 and 19. Zero filling matters because the whole record is
    // sent even when there is no mask.
    WORD anRecord[VD_SPM_CONNECT_RECORD_WORDS] = {};
    anRecord[CONNECT_WORD_INTERFACE] = static_cast<WORD>(eInterface);
    anRecord[CONNECT_WORD_CAPACITY] = static_cast<WORD>(static_cast<DWORD>(nCapacity) & LOW_HALF);
    // The pipe handle goes low half first: 0x00120034 becomes 0x0034 in word 18 and 0x0012 in word
    // 19.
    anRecord[CONNECT_WORD_PIPE_LOW] = static_cast<WORD>(hPipe & LOW_HALF);
    anRecord[CONNECT_WORD_PIPE_HIGH] = static_cast<WORD>(hPipe >> HALF_SHIFT);
    // The host hands over its full mask of 32 bytes; the words carry them byte for byte, and the
    // bytes of a shorter mask stay 0.
    if (pMask != nullptr && cbMask > 0)
    {
        // The limit of 32 bytes checked above keeps this copy within words 2 to 17, clear of the
        // pipe handle already written.
        memcpy(&anRecord[CONNECT_WORD_MASK], pMask, cbMask);
    }
    return CommandRc(nCommand, anRecord, sizeof(anRecord));
}
