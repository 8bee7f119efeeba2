/*
 * Serialises blocks of program words or bytes into a bounded buffer, either as records behind a
 * signature or as opcode/value pairs. Every write ends in Put, which checks nothing itself, so
 * each path asks HasRoomFor first. Records test their whole size before the header goes out, while
 * command blocks test word by word and can stop halfway. The running word count is the only
 * position kept, so blocks land in call order.
 */
#include "library/DspImage/ZorLibDspImageBuilder.h"

#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/ZorDspRc.h"

namespace
{
uint16_t HighHalf(uint32_t nValue)
{
    return static_cast<uint16_t>(nValue >> 16);
}

uint16_t LowHalf(uint32_t nValue)
{
    return static_cast<uint16_t>(nValue & 0xFFFFu);
}
} // namespace

ZorLibDspImageBuilder::ZorLibDspImageBuilder(uint16_t* pImage, uint32_t nCapacity)
    : m_pImage(pImage), m_nCapacity(pImage != nullptr ? nCapacity : 0)
{
}

bool ZorLibDspImageBuilder::HasRoomFor(uint64_t nWords) const
{
    // The 64-bit sum cannot wrap, so a huge count is refused instead of appearing to fit.
    return m_nCount + nWords <= m_nCapacity;
}

void ZorLibDspImageBuilder::StartRecordImage(const uint16_t* pSignature)
{
    // Only an empty image gets a signature, so the first append fixes the kind. In a buffer of 3
    // words, 3 signature words stay and every later append fails the length test.
    if (m_nCount != 0)
        return;
    for (uint32_t i = 0; i < ZOR_DSP_SIGNATURE_WORDS && HasRoomFor(1); ++i)
        Put(pSignature[i]);
}

void ZorLibDspImageBuilder::PutRecordHeader(uint32_t nAddress, uint32_t nCount)
{
    Put(HighHalf(nAddress));
    Put(LowHalf(nAddress));
    Put(HighHalf(nCount));
    Put(LowHalf(nCount));
}

ZOR_RESULT ZorLibDspImageBuilder::AppendWordRecord(uint32_t nAddress, const uint16_t* pWords, uint32_t nWords)
{
    StartRecordImage(ZOR_DSP_WORD_RECORD_SIGNATURE);
    if (m_nCount < ZOR_DSP_SIGNATURE_WORDS || !HasRoomFor(uint64_t{nWords} + ZOR_DSP_RECORD_HEADER_WORDS))
        return ZOR_RC_DSP_IMAGE_WORD_RECORD_FULL;
    PutRecordHeader(nAddress, nWords);
    for (uint32_t i = 0; i < nWords; ++i)
        Put(pWords[i]);
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibDspImageBuilder::AppendByteRecord(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes)
{
    StartRecordImage(ZOR_DSP_BYTE_RECORD_SIGNATURE);
    if (m_nCount < ZOR_DSP_SIGNATURE_WORDS || !HasRoomFor(uint64_t{nBytes} + ZOR_DSP_RECORD_HEADER_WORDS))
        return ZOR_RC_DSP_IMAGE_BYTE_RECORD_FULL;
    PutRecordHeader(nAddress, nBytes);
    uint32_t i = 0;
    // Comparing i + 1 avoids nBytes - 1, which would wrap for an empty record. Bytes 11 22 33
    // (hex) become the words 0x2211 and 0x0033.
    for (; i + 1 < nBytes; i += 2)
        Put(static_cast<uint16_t>(pBytes[i] | (pBytes[i + 1] << 8)));
    if (i < nBytes)
        Put(pBytes[i]);
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibDspImageBuilder::PutPair(uint16_t nOpcode, uint16_t nValue)
{
    // Separate codes tell which half lacked room; when the value does not fit, its opcode stays in
    // the image.
    if (!HasRoomFor(1))
        return ZOR_RC_DSP_IMAGE_PAIR_FIRST_FULL;
    Put(nOpcode);
    if (!HasRoomFor(1))
        return ZOR_RC_DSP_IMAGE_PAIR_SECOND_FULL;
    Put(nValue);
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibDspImageBuilder::AppendCommandBlock(int32_t nPage, uint32_t nAddress, const uint16_t* pWords,
                                                     uint32_t nWords, uint16_t nCommand)
{
    // The kernel's header holds a 16-bit address and the count less one.
    const uint16_t nHeaderAddress = LowHalf(nAddress);
    // 65536 words give 0xFFFF, the largest count the field can express; 0 would wrap to the same
    // value, so at least one word is required.
    const uint16_t nLastIndex = static_cast<uint16_t>(nWords - 1);
    // Page 0 names the address first; pages 1 and 2 swap it with the command; others have none.
    uint16_t aHeader[ZOR_DSP_STREAM_HEADER_PAIRS] = {ZOR_DSP_STREAM_HEADER_PAGE0, nHeaderAddress, nLastIndex,
                                                     nCommand};
    if (nPage == 1 || nPage == 2)
    {
        aHeader[0] = ZOR_DSP_STREAM_HEADER_PAGE12;
        aHeader[1] = nCommand;
        aHeader[3] = nHeaderAddress;
    }
    const bool bHeader = nPage >= 0 && nPage <= 2;

    ZOR_RESULT rc = PutPair(ZOR_DSP_STREAM_OP_START, ZOR_DSP_STREAM_START_VALUE);
    // The first failure ends this loop and skips all later steps, so its code is what the caller
    // gets. A full block of 128 words on page 0 takes 2 * (7 + 128) = 270 words.
    for (uint32_t i = 0; bHeader && i < ZOR_DSP_STREAM_HEADER_PAIRS && ZorResultSucceeded(rc); ++i)
        rc = PutPair(ZOR_DSP_STREAM_OP_DATA, aHeader[i]);
    for (uint32_t i = 0; i < nWords && ZorResultSucceeded(rc); ++i)
        rc = PutPair(ZOR_DSP_STREAM_OP_DATA, pWords[i]);
    if (ZorResultSucceeded(rc))
        rc = PutPair(ZOR_DSP_STREAM_OP_END, ZOR_DSP_STREAM_END_VALUE);
    if (ZorResultSucceeded(rc))
        rc = PutPair(ZOR_DSP_STREAM_OP_TERMINATOR, ZOR_DSP_STREAM_TERMINATOR_VALUE);
    return rc;
}
