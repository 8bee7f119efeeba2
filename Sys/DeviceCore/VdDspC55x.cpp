/*
 * Fits a processor without a kernel or HPI registers of its own into the C54x family driver.
 * Life-cycle calls end in a reset cycle that leaves the processor in its boot mode, and opening
 * also puts this class's memory map in force. Attribute and logical-device calls are filtered and
 * then passed to VdDspC54x. Requests for program blocks and for the memory window are unpacked and
 * checked here before the host-port methods carry them out, while the other requests go to the
 * family's handler. Family operations that have no counterpart on this processor are overridden to
 * return an error code of their own.
 */
#include "Sys/DeviceCore/VdDspC55x.h"

#include <stdint.h>

#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdDspC55xRc.h"
#include "Sys/DeviceCore/VdDspRequest.h"

namespace
{
// The attributes of the C54x family up to the statistics' options; the program's system value
// (the C54x's last id) does not exist here.
constexpr DWORD LAST_ATTRIBUTE = ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT;
} // namespace

const VdClassInfo VdDspC55x::s_ClassInfo = {"VdDspC55x", &VdDspC55x::Create, &VdDspC54x::s_ClassInfo, 0};

// Addresses here count bytes but the ring's length counts words, so RingEnd adds twice the length
// to the start address.
const VdDspMemoryMap VdDspC55x::s_MemoryMap = {0x00C4, 0x1F00, 0x00C2, 0x4010, 0x1FF3};

VdDevice* VdDspC55x::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdDspC55x>(pParent);
}

VdDspC55x::VdDspC55x() : m_aReplyBuffer{}, m_aEventData{}, m_aMailboxWords{}
{
    SetMemoryMap(s_MemoryMap);
    // The buffers are members of this object, and both lengths are in words, not bytes.
    AttachBuffers(m_aReplyBuffer, m_aEventData, VD_DSP_C55X_BUFFER_WORDS, VD_DSP_C55X_BUFFER_WORDS);
}

VdDspC55x::~VdDspC55x() = default;

const VdClassInfo* VdDspC55x::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdDspC55x::GetHwDeviceType() const
{
    return VD_HW_TYPE_DSP_C55X;
}

// --- Life cycle ------------------------------------------------------------------------------

// No host-port test and no kernel: the processor is left out of reset, in its boot mode.
ZorRc VdDspC55x::OnInit()
{
    OSA_ASSERT_TEXT(GetMemoryMap().m_nIoctlDataMaxSize <= VD_DSP_SDK_IOCTL_DATA_MAX_SIZE,
                    "m_nHpiIoctlDataMaxSize <= VD_DSP_SDK_IOCTL_DATA_MAX_SIZE");
    // Goes past VdDspC54x straight to VdDsp, so nothing that VdDspC54x::OnInit adds runs for this
    // processor.
    ZorRc rc = VdDsp::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Here a failed reset fails the initialisation, whereas OnOpen and OnClose ignore its result.
    return HwResetCycle(VD_DSP_RESET_PULSE_US);
}

ZorRc VdDspC55x::OnOpen()
{
    ZorRc rc = VdDspC54x::OnOpen();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Set again after the family's OnOpen, so that an opened device begins with this class's map
    // whichever one was in force before.
    SetMemoryMap(s_MemoryMap);
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    return ZOR_S_OK;
}

// A closed C55x is left out of reset in its boot mode.
ZorRc VdDspC55x::OnClose()
{
    // The result is kept and not acted on at once: the reset and the clearing of the program flags
    // must happen even when the base class fails to close.
    ZorRc rc = VdDsp::OnClose();
    (void)HwResetCycle(VD_DSP_RESET_PULSE_US);
    ClearProgramFlags();
    return rc;
}

// --- Attributes -------------------------------------------------------------------------------

ZorRc VdDspC55x::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // An id above the limit still gets its outputs filled, as a read-only binary of size 0, so the
    // caller never reads unset values beside the error code.
    if (nId <= LAST_ATTRIBUTE)
    {
        return VdDspC54x::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BINARY;
    *pnSize = 0;
    *pbReadOnly = 1;
    return VD_RC_DSP_C55X_ATTR_TYPE_UNKNOWN_ID;
}

ZorRc VdDspC55x::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId <= LAST_ATTRIBUTE)
    {
        return VdDspC54x::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    return VD_RC_DSP_C55X_ATTR_GET_UNKNOWN_ID;
}

ZorRc VdDspC55x::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId <= LAST_ATTRIBUTE)
    {
        return VdDspC54x::SetAttributeValue(nId, pValue, cbValue);
    }
    return VD_RC_DSP_C55X_ATTR_SET_UNKNOWN_ID;
}

// --- Logical devices --------------------------------------------------------------------------

// The FSK and silence detectors of a C54x are not offered here.
ZorRc VdDspC55x::CreateLogicalDevice(DWORD nArgument, LONG nDeviceType, VdDevice** ppDevice)
{
    // Refused before the family sees the request; the output pointer is nulled so that the caller
    // holds no stale device.
    if (nDeviceType == ZOR_DEVICE_TONE_FSK_DETECTOR || nDeviceType == ZOR_DEVICE_TONE_SILENCE_DETECTOR)
    {
        *ppDevice = nullptr;
        OSA_TRACE("Attempt to create a logical device (%d) that is not implemented yet\n", (int)nDeviceType);
        return VD_RC_DSP_C55X_CREATE_NOT_IMPLEMENTED;
    }
    return VdDspC54x::CreateLogicalDevice(nArgument, nDeviceType, ppDevice);
}

// --- Requests ---------------------------------------------------------------------------------

LONG VdDspC55x::OnIoControl(OsaIrp* pIrp)
{
    // These three requests need byte addresses or byte counts, which the family's word-addressed
    // handling does not provide.
    switch (OsaIrpGetIoControlCode(pIrp))
    {
    case ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK:
        return AnswerBlock(pIrp);
    case ZORDSP_IO_READ_HPI:
        return AnswerMemoryWindow(pIrp, false);
    case ZORDSP_IO_WRITE_HPI:
        return AnswerMemoryWindow(pIrp, true);
    default:
        // Kernel (the host-port test), start, restart, reset, image: the family's handling of
        // the request over this class's operations.
        return VdDspC54x::OnIoControl(pIrp);
    }
}

LONG VdDspC55x::AnswerBlock(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    // The sizes come first because the fields read below lie inside the request's data.
    if (!request.HasSizes(ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nCount = request.Word(ZORDSP_FIELD_2);
    // The bytes are taken from the request itself, so a larger count would read past its data
    // area.
    if (nCount == 0 || nCount > ZORDSP_BLOCK_DATA_CB)
    {
        return request.Complete(VD_RC_DSP_C55X_BLOCK_BAD_COUNT);
    }
    // Three arguments select the overload for bytes at a byte address; the inherited one with five
    // arguments only returns an error in this class.
    return request.Complete(
        DownLoadProgram(nCount, request.Word(ZORDSP_FIELD_3), request.Bytes(ZORDSP_BLOCK_WORDS_OFFSET)));
}

LONG VdDspC55x::AnswerMemoryWindow(OsaIrp* pIrp, bool bWrite)
{
    VdDspRequest request(pIrp);
    if (!request.HasSizes(ZORDSP_HPI_WINDOW_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nAddress = request.Word(ZORDSP_FIELD_1);
    const DWORD nCount = request.Word(ZORDSP_FIELD_2);
    // Must precede the lock: the byte length below is computed in 32 bits, where 0x80000000 words
    // would wrap to 0 bytes. The range check refuses that count.
    ZorRc rc = CheckHpiRange(nAddress, nCount,
                             bWrite ? VD_RC_DSP_C55X_WRITE_HPI_BAD_RANGE : VD_RC_DSP_C55X_READ_HPI_BAD_RANGE);
    if (ZOR_FAILED(rc))
    {
        return request.Complete(rc);
    }
    OsaUMD umd = {};
    void* pBuffer = OsaLockUserMemory(&umd, request.Pointer(ZORDSP_FIELD_3), nCount * sizeof(WORD));
    if (pBuffer == nullptr)
    {
        return request.Complete(VD_RC_DSP_C55X_HPI_BUFFER_NOT_LOCKED);
    }
    // The result is held until the caller's buffer is unlocked, so the unlock happens after a
    // failed transfer too.
    rc = bWrite ? WriteHpi(nAddress, nCount, static_cast<const WORD*>(pBuffer))
                : ReadHpi(nAddress, nCount, static_cast<WORD*>(pBuffer));
    (void)OsaUnlockUserMemory(&umd);
    return request.Complete(rc);
}

ZorRc VdDspC55x::DownLoadProgramImage(void* /*pUserImage*/, DWORD /*nElements*/)
{
    OSA_TRACE("VdDspC55x[%d]::DownLoadProgramImage, not implemented\n", (int)GetInstance());
    return VD_RC_DSP_C55X_IMAGE_NOT_IMPLEMENTED;
}

ZorRc VdDspC55x::InitHpi()
{
    return VD_RC_DSP_C55X_NO_INIT_HPI;
}

ZorRc VdDspC55x::EmbedKernel()
{
    return VD_RC_DSP_C55X_NO_EMBED_KERNEL;
}

ZorRc VdDspC55x::Relocate(WORD /*nDestination*/, WORD /*nLength*/)
{
    return VD_RC_DSP_C55X_NO_RELOCATE;
}

// The family's StartProgram begins a program with this command; this class's StartProgram writes a
// stub and has the carrier release the processor instead.
ZorRc VdDspC55x::IssueRunCmd(DWORD /*nRunAddress*/)
{
    return VD_RC_DSP_C55X_NO_RUN_COMMAND;
}

ZorRc VdDspC55x::DownLoadProgram(DWORD /*nCommand*/, DWORD /*nCount*/, DWORD /*nAddress*/, DWORD /*nPage*/,
                                 const WORD* /*pWords*/)
{
    return VD_RC_DSP_C55X_NO_WORD_BLOCK;
}
