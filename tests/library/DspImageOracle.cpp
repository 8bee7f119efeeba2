/*
 * Turns program images and logged download requests into the same block type, so that tests can
 * compare them as blocks or as memory. An image passes once, front to back, through a WordReader
 * that ReadRecords or ReadStream drives according to the image kind, and a block is appended only
 * after all of it has been read. The first mismatch ends the parse with a reason and a word
 * position. Download blocks come from the fake device's request log instead, and the memory
 * functions flatten either list into a map from address to value.
 */
#include "tests/library/DspImageOracle.h"

#include <string.h>

#include <ostream>

#include <ZorDspIoctl.h>

namespace
{
const uint16_t kSignature[4] = {0x54AB, 0x6D2E, 0x1010, 0x1C1C};

// Bounds-checked cursor over an image it does not own, so the image must outlive it. The position
// never passes m_nWords, which is why AtEnd can test for equality.
class WordReader
{
public:
    WordReader(const uint16_t* pImage, uint32_t nWords) : m_pImage(pImage), m_nWords(nWords) {}
    bool AtEnd() const { return m_nPosition == m_nWords; }
    uint32_t Position() const { return m_nPosition; }
    bool Take(uint16_t* pWord)
    {
        if (m_nPosition >= m_nWords)
            return false;
        *pWord = m_pImage[m_nPosition++];
        return true;
    }
    // The high word comes first: 0x0001 then 0x8000 gives 0x00018000. If the second word is
    // missing, the first is already consumed and *pValue is unchanged.
    bool Take32(uint32_t* pValue)
    {
        uint16_t nHigh = 0;
        uint16_t nLow = 0;
        if (!Take(&nHigh) || !Take(&nLow))
            return false;
        *pValue = (uint32_t{nHigh} << 16) | nLow;
        return true;
    }
    // A stream element is an opcode word followed by its value. A wrong opcode is consumed too,
    // while its value stays unread, so a caller cannot retry with another opcode.
    bool TakePair(uint16_t nOpcode, uint16_t* pValue)
    {
        uint16_t nGot = 0;
        return Take(&nGot) && nGot == nOpcode && Take(pValue);
    }

private:
    const uint16_t* m_pImage;
    uint32_t m_nWords;
    uint32_t m_nPosition = 0;
};

// The position is that of the next unread word: a bad first word is reported at 1, an empty image
// at 0. Returning false lets callers report and leave in one statement.
bool Fail(std::string* pWhy, const std::string& why, uint32_t nPosition)
{
    *pWhy = why + " at word " + std::to_string(nPosition);
    return false;
}

// Expects the signature, a kind word (2 for bytes, 1 for words), then records of a 32-bit address,
// a 32-bit count and the data. An image that ends right after the kind word is valid and gives no
// blocks.
bool ReadRecords(WordReader& reader, bool bBytes, std::vector<OracleBlock>* pBlocks, std::string* pWhy)
{
    for (uint16_t nExpected : kSignature)
    {
        uint16_t nWord = 0;
        if (!reader.Take(&nWord) || nWord != nExpected)
            return Fail(pWhy, "no signature", reader.Position());
    }
    uint16_t nKind = 0;
    if (!reader.Take(&nKind) || nKind != (bBytes ? 2 : 1))
        return Fail(pWhy, "wrong signature kind", reader.Position());
    while (!reader.AtEnd())
    {
        OracleBlock block;
        uint32_t nCount = 0;
        if (!reader.Take32(&block.nAddress) || !reader.Take32(&nCount))
            return Fail(pWhy, "record header cut", reader.Position());
        // Bytes are packed two to a word and an odd count is rounded up, so 5 bytes take 3 words.
        const uint32_t nDataWords = bBytes ? (nCount + 1) / 2 : nCount;
        for (uint32_t i = 0; i < nDataWords; ++i)
        {
            uint16_t nWord = 0;
            if (!reader.Take(&nWord))
                return Fail(pWhy, "record data cut", reader.Position());
            if (!bBytes)
            {
                block.aWords.push_back(nWord);
                continue;
            }
            // The low byte comes first. With a count of 3, the words 0x2211 and 0x0033 give 11,
            // 22, 33: the third byte reaches the count, so the high byte left over is padding and
            // must be zero.
            block.aBytes.push_back(static_cast<uint8_t>(nWord & 0xFF));
            if (block.aBytes.size() < nCount)
                block.aBytes.push_back(static_cast<uint8_t>(nWord >> 8));
            else if ((nWord >> 8) != 0)
                return Fail(pWhy, "odd record's last word has a high byte", reader.Position());
        }
        pBlocks->push_back(block);
    }
    return true;
}

// A block is a start pair, four header pairs, the data pairs, an end pair and a terminator pair.
// An empty image passes with no blocks.
bool ReadStream(WordReader& reader, std::vector<OracleBlock>* pBlocks, std::string* pWhy)
{
    while (!reader.AtEnd())
    {
        uint16_t nValue = 0;
        if (!reader.TakePair(4, &nValue) || nValue != 0x0FFF)
            return Fail(pWhy, "no block start", reader.Position());
        uint16_t aHeader[4] = {};
        for (uint16_t& nHeader : aHeader)
        {
            if (!reader.TakePair(2, &nHeader))
                return Fail(pWhy, "block header cut", reader.Position());
        }
        OracleBlock block;
        block.nPage = aHeader[0];
        // The first header value decides where the address and the command stand: they swap places
        // between 0 and 1, while the third value is the count in both.
        if (aHeader[0] == 0)
        {
            block.nAddress = aHeader[1];
            block.nCommand = aHeader[3];
        }
        else if (aHeader[0] == 1)
        {
            block.nCommand = aHeader[1];
            block.nAddress = aHeader[3];
        }
        else
        {
            return Fail(pWhy, "unknown kernel command", reader.Position());
        }
        // The header holds the count less one, so 0 means one word and 0xFFFF means 65536; a block
        // without data cannot be expressed.
        const uint32_t nCount = uint32_t{aHeader[2]} + 1;
        for (uint32_t i = 0; i < nCount; ++i)
        {
            uint16_t nWord = 0;
            if (!reader.TakePair(2, &nWord))
                return Fail(pWhy, "block data cut", reader.Position());
            block.aWords.push_back(nWord);
        }
        if (!reader.TakePair(0, &nValue) || nValue != 0x0808)
            return Fail(pWhy, "no block end", reader.Position());
        if (!reader.TakePair(0xFFFF, &nValue) || nValue != 0xFFFF)
            return Fail(pWhy, "no terminator", reader.Position());
        pBlocks->push_back(block);
    }
    return true;
}
} // namespace

// Shows the data only as sizes, so two blocks that differ just in their contents print alike.
std::ostream& operator<<(std::ostream& out, const OracleBlock& block)
{
    out << "{address 0x" << std::hex << block.nAddress << std::dec << ", page " << block.nPage
        << ", command 0x" << std::hex << block.nCommand << std::dec << ", " << block.aWords.size()
        << " words, " << block.aBytes.size() << " bytes}";
    return out;
}

// Earlier contents of *pBlocks are dropped first. After a failure it holds the blocks completed
// before the bad one; *pWhy is written only on failure.
bool OracleReadImage(const uint16_t* pImage, uint32_t nWords, OracleImageKind eKind,
                     std::vector<OracleBlock>* pBlocks, std::string* pWhy)
{
    WordReader reader(pImage, nWords);
    pBlocks->clear();
    switch (eKind)
    {
    case OracleImageKind::WordRecords:
        return ReadRecords(reader, false, pBlocks, pWhy);
    case OracleImageKind::ByteRecords:
        return ReadRecords(reader, true, pBlocks, pWhy);
    case OracleImageKind::CommandStream:
        break;
    }
    return ReadStream(reader, pBlocks, pWhy);
}

std::vector<OracleBlock> OracleDownloadBlocks(const std::vector<FakeRequest>& aRequests, bool bBytes)
{
    std::vector<OracleBlock> aBlocks;
    for (const FakeRequest& request : aRequests)
    {
        // The record is a 36-byte header and 256 data bytes, 292 in all. Requests of another code
        // or size are passed over without an error.
        if (request.m_nCode != ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK || request.m_aInput.size() != 292)
            continue;
        OracleBlock block;
        block.nCommand = request.Word(20);
        block.nAddress = request.Word(28);
        block.nPage = static_cast<int32_t>(request.Word(32));
        const uint32_t nCount = request.Word(24);
        const uint8_t* pData = request.m_aInput.data() + 36;
        // The count is in bytes or in words, as bBytes says. Words stop at 128, since 128 * 2
        // fills the 256 data bytes; a larger count gives a shortened block.
        for (uint32_t i = 0; i < nCount && i < 256; ++i)
        {
            if (bBytes)
                block.aBytes.push_back(pData[i]);
            else if (i < 128)
                block.aWords.push_back(static_cast<uint16_t>(pData[2 * i] | (pData[2 * i + 1] << 8)));
        }
        aBlocks.push_back(block);
    }
    return aBlocks;
}

// Where blocks overlap, the later one wins, as in a real download. The key is the address alone,
// without the page.
std::map<uint32_t, uint16_t> OracleWordMemory(const std::vector<OracleBlock>& aBlocks)
{
    std::map<uint32_t, uint16_t> memory;
    for (const OracleBlock& block : aBlocks)
        for (size_t i = 0; i < block.aWords.size(); ++i)
            memory[block.nAddress + static_cast<uint32_t>(i)] = block.aWords[i];
    return memory;
}

std::map<uint32_t, uint8_t> OracleByteMemory(const std::vector<OracleBlock>& aBlocks)
{
    std::map<uint32_t, uint8_t> memory;
    for (const OracleBlock& block : aBlocks)
        for (size_t i = 0; i < block.aBytes.size(); ++i)
            memory[block.nAddress + static_cast<uint32_t>(i)] = block.aBytes[i];
    return memory;
}

// Seed 1 gives 0x1111, 0x1214, 0x1317: both bytes change at each step, so swapped or shifted data
// shows up.
std::vector<uint16_t> TestWords(uint32_t nWords, uint16_t nSeed)
{
    std::vector<uint16_t> aWords;
    for (uint32_t i = 0; i < nWords; ++i)
        aWords.push_back(static_cast<uint16_t>(nSeed * 0x1111u + i * 0x0103u));
    return aWords;
}

// Seed 1 gives 17, 24, 31; the values wrap at 256 and the sequence repeats after 256 bytes.
std::vector<uint8_t> TestBytes(uint32_t nBytes, uint8_t nSeed)
{
    std::vector<uint8_t> aBytes;
    for (uint32_t i = 0; i < nBytes; ++i)
        aBytes.push_back(static_cast<uint8_t>(nSeed * 17u + i * 7u));
    return aBytes;
}
