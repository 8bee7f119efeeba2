// The device-class requests of VdDspC54x: kernel, program blocks and images, start and
// restart, reset, and the memory window on the caller's buffer.
#include "Sys/DeviceCore/VdDspC54x.h"

#include <stdint.h>
#include <string.h>

#include <new>

#include <ZorDspIoctl.h>
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspRequest.h"

// Dispatches the device-class requests by control code and answers each with the result of the
// processor method behind it. A request of the wrong size ends with OSA_IRP_STATUS_BAD_LENGTH
// before that method is called, while the method's own result goes out through the request's
// Complete. Blocks, images and the memory window have their own helpers, which unpack the fields
// and, for the window, lock the caller's buffer. Other codes go to the base class.
LONG VdDspC54x::OnIoControl(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    switch (OsaIrpGetIoControlCode(pIrp))
    {
    case ZORDSP_IO_LOAD_KERNEL:
        if (!request.HasSizes(ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        return request.Complete(LoadKernel());
    case ZORDSP_IO_START_PROGRAM:
        // The start flag at byte 24 does not change what is done.
        if (!request.HasSizes(ZORDSP_START_PROGRAM_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        // Taken as signed, so that addresses from 0x80000000 up become negative and can be refused
        // as such.
        return request.Complete(StartProgram(static_cast<LONG>(request.Word(ZORDSP_FIELD_1))));
    case ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK:
        return AnswerBlock(pIrp);
    case ZORDSP_IO_HW_RESET_ON:
        if (!request.HasSizes(ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        return request.Complete(HwResetOn());
    case ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE:
        return AnswerImage(pIrp);
    case ZORDSP_IO_RESTART_PROGRAM:
        if (!request.HasSizes(ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        return request.Complete(RestartProgram());
    case ZORDSP_IO_READ_HPI:
        return AnswerHpiWindow(pIrp, false);
    case ZORDSP_IO_WRITE_HPI:
        return AnswerHpiWindow(pIrp, true);
    default:
        return VdDsp::OnIoControl(pIrp);
    }
}

// Checks the word count before the copy, because it bounds the writes into the fixed array on the
// stack.
LONG VdDspC54x::AnswerBlock(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    if (!request.HasSizes(ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nCount = request.Word(ZORDSP_FIELD_2);
    // The request carries at most 128 words; an empty block would load 65536.
    if (nCount == 0 || nCount > VD_DSP_BLOCK_MAX_WORDS)
    {
        return request.Complete(VD_RC_DSP_C54X_BLOCK_BAD_COUNT);
    }
    WORD aWords[VD_DSP_BLOCK_MAX_WORDS];
    for (DWORD i = 0; i < nCount; ++i)
    {
        // The words lie packed in the request, two bytes apart: word 3 is read at offset 6 from
        // the start of the words.
        aWords[i] = request.Half(ZORDSP_BLOCK_WORDS_OFFSET + i * sizeof(WORD));
    }
    return request.Complete(DownLoadProgram(request.Word(ZORDSP_FIELD_1), nCount,
                                            request.Word(ZORDSP_FIELD_3), request.Word(ZORDSP_FIELD_4),
                                            aWords));
}

// Hands on the caller's image pointer without locking it here, unlike AnswerHpiWindow.
LONG VdDspC54x::AnswerImage(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    if (!request.HasSizes(ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    return request.Complete(
        DownLoadProgramImage(request.Pointer(ZORDSP_FIELD_1), request.Half(ZORDSP_FIELD_2)));
}

// Locks the caller's buffer, moves the words between it and the processor's memory, and unlocks it
// on every path that locked it. The address is passed on unchecked; the range is left to ReadHpi
// and WriteHpi.
LONG VdDspC54x::AnswerHpiWindow(OsaIrp* pIrp, bool bWrite)
{
    VdDspRequest request(pIrp);
    if (!request.HasSizes(ZORDSP_HPI_WINDOW_REQUEST_CB, ZORDSP_RESULT_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nAddress = request.Word(ZORDSP_FIELD_1);
    const DWORD nCount = request.Word(ZORDSP_FIELD_2);
    // A count whose byte length does not fit 32 bits names no buffer that can be locked.
    const uint64_t cbBuffer = static_cast<uint64_t>(nCount) * sizeof(WORD);
    OsaUMD umd = {};
    void* pBuffer = cbBuffer <= 0xFFFFFFFFu ? OsaLockUserMemory(&umd, request.Pointer(ZORDSP_FIELD_3),
                                                                static_cast<DWORD>(cbBuffer))
                                            : nullptr;
    if (pBuffer == nullptr)
    {
        return request.Complete(VD_RC_DSP_C54X_HPI_BUFFER_NOT_LOCKED);
    }
    // Stays the answer when the buffer is misaligned and no memory for the copy is available.
    ZorRc rc = VD_RC_DSP_C54X_HPI_BUFFER_NOT_LOCKED;
    if (reinterpret_cast<uintptr_t>(pBuffer) % alignof(WORD) == 0)
    {
        rc = bWrite ? WriteHpi(nAddress, nCount, static_cast<const WORD*>(pBuffer))
                    : ReadHpi(nAddress, nCount, static_cast<WORD*>(pBuffer));
    }
    else if (WORD* pAligned = new (std::nothrow) WORD[nCount])
    {
        // The caller's buffer needs no alignment: words at an odd address go through a copy.
        const size_t cbWords = static_cast<size_t>(cbBuffer);
        if (bWrite)
        {
            memcpy(pAligned, pBuffer, cbWords);
            rc = WriteHpi(nAddress, nCount, pAligned);
        }
        else
        {
            rc = ReadHpi(nAddress, nCount, pAligned);
            // After a failed read the copy may hold no valid words, so the caller's buffer is left
            // as it was.
            if (ZOR_SUCCESS(rc))
            {
                memcpy(pBuffer, pAligned, cbWords);
            }
        }
        delete[] pAligned;
    }
    (void)OsaUnlockUserMemory(&umd);
    return request.Complete(rc);
}
