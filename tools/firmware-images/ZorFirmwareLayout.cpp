#include "tools/firmware-images/ZorFirmwareLayout.h"

#include <ZorResult.h>
#include "library/DspImage/ZorLibDspImageBuilder.h"
#include "library/DspImage/ZorLibDspImageFormat.h"

namespace
{
using ZorCard::DspFirmwareFormat::Addressing;

// The carried firmware keeps byte records to 128 bytes: 64 content words.
constexpr uint32_t ZOR_FIRMWARE_BYTE_RECORD_WORDS = 64;

// What one block of n content words costs in the image, as a fixed part plus a part per word.
struct BlockCost
{
    uint32_t m_nFixed;
    uint32_t m_nPerWord;
    uint32_t m_nMaxWords;
};

BlockCost CostOf(ZorLibDspImageKind eKind)
{
    switch (eKind)
    {
    case ZorLibDspImageKind::CommandStream:
        return {2 * ZOR_DSP_STREAM_BLOCK_FRAME_PAIRS, 2, ZOR_DSP_STREAM_BLOCK_MAX_WORDS};
    case ZorLibDspImageKind::WordRecords:
        return {ZOR_DSP_RECORD_HEADER_WORDS, 1, ZOR_DSP_RECORD_MAX_WORDS};
    case ZorLibDspImageKind::ByteRecords:
        break;
    }
    return {ZOR_DSP_RECORD_HEADER_WORDS, 1, ZOR_FIRMWARE_BYTE_RECORD_WORDS};
}
} // namespace

bool ZorFirmwareLayout::Plan(const ZorLibDspSpmEntry& entry)
{
    m_entry = entry;
    const BlockCost cost = CostOf(entry.m_eKind);
    const uint32_t nSignature =
        entry.m_eKind == ZorLibDspImageKind::CommandStream ? 0 : ZOR_DSP_SIGNATURE_WORDS;
    if (entry.m_nWords <= nSignature)
        return false;
    const uint32_t nBody = entry.m_nWords - nSignature;
    const uint32_t nFullBlock = cost.m_nFixed + cost.m_nPerWord * cost.m_nMaxWords;
    // The fewest blocks that can hold the body; their words then take up what is left.
    const uint32_t nBlocks = (nBody + nFullBlock - 1) / nFullBlock;
    if (nBody < nBlocks * (cost.m_nFixed + cost.m_nPerWord) ||
        (nBody - nBlocks * cost.m_nFixed) % cost.m_nPerWord != 0)
        return false;
    const uint32_t nContent = (nBody - nBlocks * cost.m_nFixed) / cost.m_nPerWord;
    m_anBlockWords.assign(nBlocks, nContent / nBlocks);
    for (uint32_t i = 0; i < nContent % nBlocks; ++i)
        ++m_anBlockWords[i];

    // The header is the run's last words, at the entry; the program lies below it.
    m_identity.nSelector = static_cast<uint16_t>(entry.m_nSelector);
    m_identity.nDspType = static_cast<uint16_t>(entry.m_nDspType);
    m_identity.eAddressing =
        entry.m_eKind == ZorLibDspImageKind::ByteRecords ? Addressing::Byte : Addressing::Word;
    m_identity.nLength = nContent;
    if (nContent < ZorCard::DspFirmwareFormat::kHeaderWords)
        return false;
    m_identity.nHeaderIndex = nContent - ZorCard::DspFirmwareFormat::kHeaderWords;
    const uint32_t nBelowEntry =
        m_identity.nHeaderIndex * ZorCard::DspFirmwareFormat::UnitsPerWord(m_identity.eAddressing);
    if (entry.m_nEntry < nBelowEntry)
        return false;
    m_identity.nFirst = entry.m_nEntry - nBelowEntry;
    return ZorCard::DspFirmwareFormat::EntryOf(m_identity) == entry.m_nEntry;
}

bool ZorFirmwareLayout::Build(std::vector<uint16_t>* pImage) const
{
    // The builder asks room for a byte record as if each byte took a word: the buffer has that
    // much to spare behind the image's length.
    const uint32_t nSpare = ZOR_DSP_RECORD_MAX_BYTES;
    pImage->assign(m_entry.m_nWords + nSpare, 0);
    ZorLibDspImageBuilder builder(pImage->data(), m_entry.m_nWords + nSpare);
    uint32_t nIndex = 0;
    for (uint32_t nBlockWords : m_anBlockWords)
    {
        std::vector<uint16_t> aWords(nBlockWords);
        for (uint32_t k = 0; k < nBlockWords; ++k)
            aWords[k] = ZorCard::DspFirmwareFormat::ContentWord(m_identity, nIndex + k);
        const uint32_t nAddress = ZorCard::DspFirmwareFormat::AddressOf(m_identity, nIndex);
        ZOR_RESULT rc = ZOR_S_OK;
        switch (m_entry.m_eKind)
        {
        case ZorLibDspImageKind::CommandStream:
            rc = builder.AppendCommandBlock(0, nAddress, aWords.data(), nBlockWords, ZOR_DSP_LOADER_COMMAND);
            break;
        case ZorLibDspImageKind::WordRecords:
            rc = builder.AppendWordRecord(nAddress, aWords.data(), nBlockWords);
            break;
        case ZorLibDspImageKind::ByteRecords:
        {
            // A byte-addressed processor takes each content word high byte first.
            std::vector<uint8_t> aBytes;
            for (uint16_t nWord : aWords)
            {
                aBytes.push_back(static_cast<uint8_t>(nWord >> 8));
                aBytes.push_back(static_cast<uint8_t>(nWord & 0xFF));
            }
            rc = builder.AppendByteRecord(nAddress, aBytes.data(), static_cast<uint32_t>(aBytes.size()));
            break;
        }
        }
        if (ZorResultFailed(rc))
            return false;
        nIndex += nBlockWords;
    }
    pImage->resize(builder.WordCount());
    return builder.WordCount() == m_entry.m_nWords;
}
