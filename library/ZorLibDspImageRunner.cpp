/*
 * Loads the kernel, picks the download path from the image's first words and starts the program at
 * the given entry. Run looks for the word-record signature, then for the byte-record one; an image
 * with neither goes out whole in a single request. WalkRecords turns each record into one block
 * request in image order, so the records ahead of a malformed one have already been sent when the
 * walk fails.
 */
#include "library/ZorLibDspImageRunner.h"

#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/ZorDspRc.h"
#include "library/ZorLibDspRequests.h"

// A null image, or one shorter than a signature, matches nothing, so Run handles it as a command
// stream.
bool ZorLibDspImageRunner::HasSignature(const uint16_t* pImage, uint16_t nWords, const uint16_t* pSignature)
{
    if (pImage == nullptr || nWords < ZOR_DSP_SIGNATURE_WORDS)
        return false;
    for (uint32_t i = 0; i < ZOR_DSP_SIGNATURE_WORDS; ++i)
    {
        if (pImage[i] != pSignature[i])
            return false;
    }
    return true;
}

ZOR_RESULT ZorLibDspImageRunner::WalkRecords(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords,
                                             RecordKind eKind)
{
    const bool bBytes = eKind == RecordKind::Bytes;
    const ZOR_RESULT rcWalk = bBytes ? ZOR_RC_DSP_BYTE_RECORD_WALK : ZOR_RC_DSP_WORD_RECORD_WALK;
    const uint32_t nMaxCount = bBytes ? ZOR_DSP_RECORD_MAX_BYTES : ZOR_DSP_RECORD_MAX_WORDS;
    // Records start right behind the signature. An image that holds only the signature sends no
    // block and counts as a success.
    uint32_t nPosition = ZOR_DSP_SIGNATURE_WORDS;
    while (nPosition < nWords)
    {
        const uint32_t nLeft = nWords - nPosition;
        if (nLeft < ZOR_DSP_RECORD_HEADER_WORDS)
            return rcWalk;
        const uint16_t* pRecord = pImage + nPosition;
        const uint32_t nAddress =
            (uint32_t{pRecord[ZOR_DSP_RECORD_ADDRESS_HIGH]} << 16) | pRecord[ZOR_DSP_RECORD_ADDRESS_LOW];
        const uint32_t nCount =
            (uint32_t{pRecord[ZOR_DSP_RECORD_COUNT_HIGH]} << 16) | pRecord[ZOR_DSP_RECORD_COUNT_LOW];
        // The count is limited before it is rounded up: a byte count of 0xFFFFFFFF plus 1 would
        // wrap to 0 and pass the fit test below.
        if (nCount > nMaxCount)
            return rcWalk;
        // An odd byte count still takes up a whole last word: 5 bytes occupy 3 words, and the
        // spare half is skipped but not sent.
        const uint32_t nDataWords = bBytes ? (nCount + 1) / 2 : nCount;
        // The header test above keeps this subtraction from going below zero.
        if (nDataWords > nLeft - ZOR_DSP_RECORD_HEADER_WORDS)
            return rcWalk;
        const uint16_t* pData = pRecord + ZOR_DSP_RECORD_HEADER_WORDS;
        // The bytes of a byte record lie in memory order: byte 2k is the low half of word k.
        const ZOR_RESULT rc =
            bBytes ? ZorLibDspRequests::DownloadBytes(hDsp, nAddress, reinterpret_cast<const uint8_t*>(pData),
                                                      nCount)
                   : ZorLibDspRequests::DownloadWords(hDsp, ZOR_DSP_WORD_RECORD_COMMAND, nAddress,
                                                      ZOR_DSP_WORD_RECORD_PAGE, pData, nCount);
        if (ZorResultFailed(rc))
            return rc;
        // The header's words are always added, so a record with a count of 0 still moves the walk
        // forward.
        nPosition += ZOR_DSP_RECORD_HEADER_WORDS + nDataWords;
    }
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibDspImageRunner::Run(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords,
                                     uint32_t nEntry)
{
    ZOR_RESULT rc = ZorLibDspRequests::LoadKernelAndSettle(hDsp);
    if (rc != ZOR_S_OK)
        return rc;
    if (HasSignature(pImage, nWords, ZOR_DSP_WORD_RECORD_SIGNATURE))
    {
        rc = WalkRecords(hDsp, pImage, nWords, RecordKind::Words);
        if (ZorResultFailed(rc))
            return rc;
    }
    else if (HasSignature(pImage, nWords, ZOR_DSP_BYTE_RECORD_SIGNATURE))
    {
        rc = WalkRecords(hDsp, pImage, nWords, RecordKind::Bytes);
        if (ZorResultFailed(rc))
            return rc;
    }
    else
    {
        rc = ZorLibDspRequests::DownloadImage(hDsp, pImage, nWords);
        if (ZorResultFailed(rc))
        {
            ZorLibDspRequests::StopAfterFailedLoad(hDsp);
            return rc;
        }
    }
    return ZorLibDspRequests::StartOrDisable(hDsp, nEntry, 0);
}
