/*
 * Turns a control request into calls on one device and packs the outcome into the reply. Answer
 * picks a handler by control code; the handler checks the buffer lengths, reads its arguments from
 * byte 20 of the request onwards, calls the device and writes the reply. Two outcomes travel
 * separately: the completion status tells whether the request was well formed and known, while a
 * ZorRc inside the reply tells how the operation itself went. Every path completes the request
 * once, in the length check or at the handler's end, so a caller must not complete it again. No
 * state is kept between requests.
 */
#include "Sys/Core/VdDeviceRequests.h"

#include <stdint.h>
#include <string.h>

#include <ZorDeviceIoctl.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdDeviceRc.h"

namespace
{
// Request and reply fields are little-endian 32-bit words at any byte offset.
DWORD ReadWord(const OsaIrp* pIrp, DWORD nOffset)
{
    DWORD nValue = 0;
    // Copying bytes avoids an unaligned access. There is no bounds check here, so the caller must
    // have checked the input length first.
    memcpy(&nValue, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + nOffset, sizeof(nValue));
    return nValue;
}

void WriteWord(OsaIrp* pIrp, DWORD nOffset, DWORD nValue)
{
    memcpy(static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp)) + nOffset, &nValue, sizeof(nValue));
}

BYTE* ReplyBytes(OsaIrp* pIrp, DWORD nOffset)
{
    return static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp)) + nOffset;
}

const BYTE* RequestBytes(const OsaIrp* pIrp, DWORD nOffset)
{
    return static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + nOffset;
}

// Completes a request whose sizes do not fit its code; answers false then. A minimum of 0 asks
// for the exact size.
bool CheckLengths(OsaIrp* pIrp, DWORD cbIn, bool bInAtLeast, DWORD cbOut, bool bOutAtLeast)
{
    DWORD cbInput = OsaIrpGetInputBufferLength(pIrp);
    DWORD cbOutput = OsaIrpGetOutputBufferLength(pIrp);
    // The flag of each side picks its test: with cbIn 28, a 32-byte input passes when bInAtLeast
    // is true and fails when it is false.
    bool bInputGood = bInAtLeast ? cbInput >= cbIn : cbInput == cbIn;
    bool bOutputGood = bOutAtLeast ? cbOutput >= cbOut : cbOutput == cbOut;
    if (!bInputGood)
    {
        OSA_TRACE_ERROR("Invalid input buffer size\n");
    }
    else if (!bOutputGood)
    {
        OSA_TRACE_ERROR("Invalid output buffer size\n");
    }
    else
    {
        return true;
    }
    (void)OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    return false;
}

bool CheckExactLengths(OsaIrp* pIrp, DWORD cbIn, DWORD cbOut)
{
    return CheckLengths(pIrp, cbIn, false, cbOut, false);
}

// The enumeration reply: on success +8 what was found and +12 the next index; +16 the result.
LONG CompleteEnumeration(OsaIrp* pIrp, ZorRc rc, DWORD nFound, LONG nNextIndex)
{
    // Each handler checks the reply length against its own constant, but the completion below
    // reports only one of them, so the two must stay equal.
    static_assert(ZOR_ENUM_DEVICE_TYPE_REPLY_CB == ZOR_ENUM_DEVICE_REPLY_CB, "both enumerations reply alike");
    if (ZOR_SUCCESS(rc))
    {
        WriteWord(pIrp, 8, nFound);
        WriteWord(pIrp, 12, static_cast<DWORD>(nNextIndex));
    }
    // Written on failure too; the words at 8 and 12 carry a meaning only when this one reports
    // success.
    WriteWord(pIrp, 16, rc);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, ZOR_ENUM_DEVICE_REPLY_CB);
}
} // namespace

LONG VdDeviceRequests::Answer(VdDevice* pDevice, OsaIrp* pIrp)
{
    switch (OsaIrpGetIoControlCode(pIrp))
    {
    case ZORDRV_IO_ENUM_DEVICE_TYPE:
        return EnumDeviceType(pDevice, pIrp);
    case ZORDRV_IO_ENUM_DEVICE:
        return EnumDevice(pDevice, pIrp);
    case ZORDRV_IO_GET_ATTRIBUTE_TYPE:
        return GetAttributeType(pDevice, pIrp);
    case ZORDRV_IO_GET_ATTRIBUTE_VALUE:
        return GetAttributeValue(pDevice, pIrp);
    case ZORDRV_IO_SET_ATTRIBUTE_VALUE:
        return SetAttributeValue(pDevice, pIrp);
    case ZORDRV_IO_RESULT_CODE_2_STRING:
        return ResultCode2String(pDevice, pIrp);
    default:
        return Unsupported(pIrp);
    }
}

LONG VdDeviceRequests::EnumDeviceType(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckExactLengths(pIrp, ZOR_ENUM_DEVICE_TYPE_REQUEST_CB, ZOR_ENUM_DEVICE_TYPE_REPLY_CB))
    {
        // CheckLengths has already completed the request, so only the status is passed on here.
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    LONG nDeviceType = 0;
    LONG nNextIndex = -1;
    ZorRc rc = pDevice->EnumChildType(ReadWord(pIrp, 20), &nDeviceType, &nNextIndex);
    return CompleteEnumeration(pIrp, rc, static_cast<DWORD>(nDeviceType), nNextIndex);
}

LONG VdDeviceRequests::EnumDevice(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckExactLengths(pIrp, ZOR_ENUM_DEVICE_REQUEST_CB, ZOR_ENUM_DEVICE_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    DWORD hChild = 0;
    LONG nNextIndex = -1;
    ZorRc rc =
        pDevice->EnumChild(static_cast<LONG>(ReadWord(pIrp, 20)), ReadWord(pIrp, 24), &hChild, &nNextIndex);
    return CompleteEnumeration(pIrp, rc, hChild, nNextIndex);
}

LONG VdDeviceRequests::GetAttributeType(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckExactLengths(pIrp, ZOR_GET_ATTRIBUTE_TYPE_REQUEST_CB, ZOR_GET_ATTRIBUTE_TYPE_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    // All three go into the reply even when the device fails the call, so they need defined values
    // beforehand.
    DWORD nType = 0;
    DWORD nSize = 0;
    DWORD bReadOnly = 0;
    ZorRc rc = pDevice->GetAttributeType(ReadWord(pIrp, 20), &nType, &nSize, &bReadOnly);
    OSA_TRACE("GetAttributeType returns type = %d, size = %d, readOnly = %d\n", (int)nType, (int)nSize,
              (int)bReadOnly);
    WriteWord(pIrp, 8, nType);
    WriteWord(pIrp, 12, nSize);
    WriteWord(pIrp, 16, bReadOnly);
    WriteWord(pIrp, 20, rc);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, ZOR_GET_ATTRIBUTE_TYPE_REPLY_CB);
}

LONG VdDeviceRequests::GetAttributeValue(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckLengths(pIrp, ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB, true, ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB,
                      true))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    DWORD cbArea = ReadWord(pIrp, 24);
    // Cannot wrap below zero, because the length check has ensured that the reply holds at least
    // the head.
    DWORD cbReplyArea = OsaIrpGetOutputBufferLength(pIrp) - ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB;
    DWORD cbReturned = 0;
    ZorRc rc = VD_RC_DEVICE_ATTR_REQUEST_GET_TOO_LARGE;
    // The device writes straight into the reply behind the head, so the size the caller states
    // must fit there: with 12 bytes behind the head, 12 is accepted and 13 is refused without
    // calling the device.
    if (cbArea <= cbReplyArea)
    {
        rc = pDevice->GetAttributeValue(
            ReadWord(pIrp, 20), ReplyBytes(pIrp, ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB), cbArea, &cbReturned);
    }
    // The count is added to the completion length below, so a failure or a count beyond the area
    // is reported as the head alone.
    if (ZOR_FAILED(rc) || cbReturned > cbArea)
    {
        cbReturned = 0;
    }
    WriteWord(pIrp, 8, rc);
    WriteWord(pIrp, 12, cbReturned);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB + cbReturned);
}

LONG VdDeviceRequests::SetAttributeValue(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckLengths(pIrp, ZOR_SET_ATTRIBUTE_VALUE_REQUEST_HEAD_CB, true, ZOR_SET_ATTRIBUTE_VALUE_REPLY_CB,
                      true))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    DWORD cbValue = ReadWord(pIrp, 24);
    DWORD cbCarried = OsaIrpGetInputBufferLength(pIrp) - ZOR_SET_ATTRIBUTE_VALUE_REQUEST_HEAD_CB;
    ZorRc rc = VD_RC_DEVICE_ATTR_REQUEST_SET_TOO_LARGE;
    // The stated size comes from the caller and must not exceed the bytes that really follow the
    // head, or the device would read past the request.
    if (cbValue <= cbCarried)
    {
        rc = pDevice->SetAttributeValue(ReadWord(pIrp, 20),
                                        RequestBytes(pIrp, ZOR_SET_ATTRIBUTE_VALUE_REQUEST_HEAD_CB), cbValue);
    }
    WriteWord(pIrp, 8, rc);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, ZOR_SET_ATTRIBUTE_VALUE_REPLY_CB);
}

LONG VdDeviceRequests::ResultCode2String(VdDevice* pDevice, OsaIrp* pIrp)
{
    if (!CheckExactLengths(pIrp, ZOR_RESULT_CODE_2_STRING_REQUEST_CB, ZOR_RESULT_CODE_2_STRING_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    ZorRc rcAsked = ReadWord(pIrp, 20);
    DWORD nBufferAddress = ReadWord(pIrp, 24);
    DWORD cbBuffer = ReadWord(pIrp, 28);
    const char* pszText = nullptr;
    // Success or failure is taken from the whole code, but the reason is passed without its place,
    // so failures with one reason at different places share a text.
    ZorRc rc = pDevice->ResultCode2String(ZOR_FAILED(rcAsked), 0, ZorRcWithoutPlace(rcAsked), &pszText);
    // A success without a text counts as unknown as well, and the device's own failure code is
    // replaced.
    if (ZOR_FAILED(rc) || pszText == nullptr)
    {
        rc = VD_RC_DEVICE_TEXT_REQUEST_UNKNOWN_REASON;
    }
    else
    {
        // The text goes into the caller's own memory, not into the reply, so that memory is locked
        // for the copy and unlocked before the request completes.
        OsaUMD umd = {};
        char* pszBuffer = static_cast<char*>(OsaLockUserMemory(
            &umd, reinterpret_cast<void*>(static_cast<uintptr_t>(nBufferAddress)), cbBuffer));
        if (pszBuffer == nullptr)
        {
            rc = VD_RC_DEVICE_TEXT_REQUEST_NO_BUFFER;
        }
        else
        {
            // strncpy adds no terminator when it cuts, hence the explicit one. With an 8-byte
            // buffer, 7 characters fit and an 8-character text loses its last. A size of 0 has to
            // end in the branch above, since cbBuffer - 1 would wrap.
            strncpy(pszBuffer, pszText, cbBuffer - 1);
            pszBuffer[cbBuffer - 1] = '\0';
            (void)OsaUnlockUserMemory(&umd);
            // Measures the source text, not the copy, so it is valid after the unlock.
            if (strlen(pszText) > cbBuffer - 1)
            {
                rc = VD_RC_DEVICE_TEXT_REQUEST_TRUNCATED;
            }
        }
    }
    WriteWord(pIrp, 8, rc);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, ZOR_RESULT_CODE_2_STRING_REPLY_CB);
}

LONG VdDeviceRequests::Unsupported(OsaIrp* pIrp)
{
    OSA_TRACE("Unsupported IOCTL code %d\n", (int)OsaIrpGetIoControlCode(pIrp));
    // The reply's last word is its result; a reply that has one beyond the reserved head gets it.
    DWORD cbOutput = OsaIrpGetOutputBufferLength(pIrp);
    if (cbOutput >= ZOR_IO_REPLY_FIRST_OFFSET + sizeof(DWORD))
    {
        // Counted from the end because the layout of an unknown code's reply is not known here: in
        // a 24-byte reply the word starts at byte 20.
        WriteWord(pIrp, cbOutput - sizeof(DWORD), VD_RC_DEVICE_UNSUPPORTED_REQUEST);
    }
    // Four bytes, but never more than the caller's reply holds: the caller copies what it is told.
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_NOT_SUPPORTED,
                          cbOutput < sizeof(DWORD) ? cbOutput : sizeof(DWORD));
}
