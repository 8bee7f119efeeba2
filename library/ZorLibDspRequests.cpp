/*
 * Each request method fills a zeroed record and sends it through the shared transport, so its
 * result is the driver's or a transport failure code. The combined steps at the end are built from
 * these: LoadKernelAndSettle comes before a download, StopAfterFailedLoad after a failed one, and
 * StartOrDisable last. Nothing is kept between calls, so the order of the steps is up to the
 * caller.
 */
#include "library/ZorLibDspRequests.h"

#include <windows.h>

#include <string.h>

#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include "library/ZorDspRc.h"
#include "library/ZorLibAddressWord.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibTransport.h"

namespace
{
constexpr DWORD ZOR_DSP_KERNEL_SETTLE_MS = 50;

// A disable without a time-out (-1).
constexpr uint32_t ZOR_DSP_DISABLE_FLAGS = 0;
constexpr uint32_t ZOR_DSP_DISABLE_TIMEOUT = 0xFFFFFFFFu;

ZOR_RESULT SendHandleOnly(uint32_t nCode, ZOR_HANDLE hDsp)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDsp;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

// Word blocks and byte blocks share this control code and record; m_nCount holds words for the one
// and bytes for the other.
ZOR_RESULT SendBlock(ZorDspDownloadBlockRequest& request)
{
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, request, reply);
}
} // namespace

ZOR_RESULT ZorLibDspRequests::LoadKernel(ZOR_HANDLE hDsp)
{
    return SendHandleOnly(ZORDSP_IO_LOAD_KERNEL, hDsp);
}

// The type is stored whatever the result, so callers must test the result before they use it.
// pnDspType must not be null.
ZOR_RESULT ZorLibDspRequests::GetDspType(ZOR_HANDLE hDsp, uint32_t* pnDspType)
{
    ZorHandleRequest request{};
    request.m_hDevice = hDsp;
    // Zeroed, so the type reads as 0 when the driver writes no reply.
    ZorDspTypeReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDSP_IO_GET_DSP_TYPE, request, reply);
    *pnDspType = reply.m_nDspType;
    return rc;
}

ZOR_RESULT ZorLibDspRequests::DownloadWords(ZOR_HANDLE hDsp, uint32_t nCommand, uint32_t nAddress,
                                            int32_t nPage, const uint16_t* pWords, uint32_t nWords)
{
    ZorDspDownloadBlockRequest request{};
    request.m_hDsp = hDsp;
    request.m_nCommand = nCommand;
    request.m_nCount = nWords;
    request.m_nAddress = nAddress;
    request.m_nPage = nPage;
    // The count is in words but the copy is in bytes: a full block of 128 words copies 256 bytes.
    // The length is not tested here.
    memcpy(request.m_aData, pWords, nWords * sizeof(uint16_t));
    return SendBlock(request);
}

ZOR_RESULT ZorLibDspRequests::DownloadBytes(ZOR_HANDLE hDsp, uint32_t nAddress, const uint8_t* pBytes,
                                            uint32_t nBytes)
{
    ZorDspDownloadBlockRequest request{};
    request.m_hDsp = hDsp;
    request.m_nCount = nBytes;
    request.m_nAddress = nAddress;
    memcpy(request.m_aData, pBytes, nBytes);
    return SendBlock(request);
}

ZOR_RESULT ZorLibDspRequests::DownloadImage(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords)
{
    ZorDspDownloadImageRequest request{};
    request.m_hDsp = hDsp;
    // The record carries the image's address, not its words, so the image must stay in place until
    // the call returns.
    request.m_nImage = ZorLibAddressWord(pImage);
    request.m_nWords = nWords;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, request, reply);
}

ZOR_RESULT ZorLibDspRequests::StartProgram(ZOR_HANDLE hDsp, uint32_t nEntry, uint32_t nStartFlag)
{
    ZorDspStartProgramRequest request{};
    request.m_hDsp = hDsp;
    request.m_nEntry = nEntry;
    request.m_nStartFlag = nStartFlag;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDSP_IO_START_PROGRAM, request, reply);
}

ZOR_RESULT ZorLibDspRequests::DisableForReset(ZOR_HANDLE hDsp)
{
    // A handle whose kind is outside the object range gets a local code, and no request is sent.
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_DISABLE_BAD_HANDLE;
    ZorEnableRequest request{};
    request.m_hDevice = hDsp;
    request.m_nFlags = ZOR_DSP_DISABLE_FLAGS;
    request.m_nTimeoutMs = ZOR_DSP_DISABLE_TIMEOUT;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_DISABLE, request, reply);
}

ZOR_RESULT ZorLibDspRequests::HoldInReset(ZOR_HANDLE hDsp)
{
    return SendHandleOnly(ZORDSP_IO_HW_RESET_ON, hDsp);
}

// The disable goes first because it is what allows the reset. Its failure does not hold back the
// reset request.
void ZorLibDspRequests::StopAfterFailedLoad(ZOR_HANDLE hDsp)
{
    (void)DisableForReset(hDsp);
    (void)HoldInReset(hDsp);
}

ZOR_RESULT ZorLibDspRequests::LoadKernelAndSettle(ZOR_HANDLE hDsp)
{
    const ZOR_RESULT rc = LoadKernel(hDsp);
    // Without a kernel there is nothing to settle, so the wait is skipped.
    if (rc != ZOR_S_OK)
        return rc;
    Sleep(ZOR_DSP_KERNEL_SETTLE_MS);
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibDspRequests::StartOrDisable(ZOR_HANDLE hDsp, uint32_t nEntry, uint32_t nStartFlag)
{
    const ZOR_RESULT rc = StartProgram(hDsp, nEntry, nStartFlag);
    // The caller gets the start's failure code; the answer to the disable is dropped so that it
    // cannot hide the cause.
    if (ZorResultFailed(rc))
    {
        (void)DisableForReset(hDsp);
        return rc;
    }
    return ZOR_S_OK;
}
