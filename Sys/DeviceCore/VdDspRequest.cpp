/*
 * Decodes the input buffer of one request and builds its reply, low byte first whatever the
 * processor's own byte order. HasSizes has to come first, because the readers and PutWord add
 * offsets without a bounds check of their own. A request is completed once: by HasSizes on a
 * mismatch, or by Complete or CompleteWithValue at the end.
 */
#include "Sys/DeviceCore/VdDspRequest.h"

#include <stdint.h>

#include <ZorDspIoctl.h>
#include "Osa/OsaTrace.h"

namespace
{
constexpr DWORD HALF_SHIFT = 16;
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD BYTE_MASK = 0xFF;
} // namespace

bool VdDspRequest::HasSizes(DWORD cbInput, DWORD cbOutput)
{
    if (OsaIrpGetInputBufferLength(m_pIrp) != cbInput)
    {
        OSA_TRACE_ERROR("Invalid input buffer size\n");
    }
    else if (OsaIrpGetOutputBufferLength(m_pIrp) != cbOutput)
    {
        OSA_TRACE_ERROR("Invalid output buffer size\n");
    }
    else
    {
        return true;
    }
    (void)OsaIrpComplete(m_pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    // The request is already completed here, so the caller must return without completing it
    // again.
    return false;
}

const BYTE* VdDspRequest::Bytes(DWORD nOffset) const
{
    return static_cast<const BYTE*>(OsaIrpGetInputBuffer(m_pIrp)) + nOffset;
}

WORD VdDspRequest::Half(DWORD nOffset) const
{
    const BYTE* pBytes = Bytes(nOffset);
    return static_cast<WORD>(pBytes[0] | (pBytes[1] << BYTE_SHIFT));
}

DWORD VdDspRequest::Word(DWORD nOffset) const
{
    // Bytes 78 56 34 12 give the halves 0x5678 and 0x1234, joined to 0x12345678. The cast before
    // the shift keeps a high half of 0x8000 or more out of signed arithmetic.
    return static_cast<DWORD>(Half(nOffset)) | (static_cast<DWORD>(Half(nOffset + 2)) << HALF_SHIFT);
}

void* VdDspRequest::Pointer(DWORD nOffset) const
{
    // Going through uintptr_t zero-extends the address where pointers are wider than 32 bits.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(Word(nOffset)));
}

void VdDspRequest::PutWord(DWORD nOffset, DWORD nValue)
{
    BYTE* pBytes = static_cast<BYTE*>(OsaIrpGetOutputBuffer(m_pIrp)) + nOffset;
    for (DWORD i = 0; i < sizeof(DWORD); ++i)
    {
        pBytes[i] = static_cast<BYTE>((nValue >> (i * BYTE_SHIFT)) & BYTE_MASK);
    }
}

LONG VdDspRequest::Complete(ZorRc rc)
{
    PutWord(ZORDSP_REPLY_RESULT_OFFSET, rc);
    return OsaIrpComplete(m_pIrp, OSA_IRP_STATUS_ANSWERED, ZORDSP_RESULT_REPLY_CB);
}

LONG VdDspRequest::CompleteWithValue(DWORD nValue, ZorRc rc)
{
    PutWord(ZORDSP_REPLY_RESULT_OFFSET, nValue);
    PutWord(ZORDSP_REPLY_TYPE_RESULT_OFFSET, rc);
    return OsaIrpComplete(m_pIrp, OSA_IRP_STATUS_ANSWERED, ZORDSP_DSP_TYPE_REPLY_CB);
}
