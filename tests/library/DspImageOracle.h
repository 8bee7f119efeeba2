// The tests' own reading of the library's program images and of the download blocks a fake
// device was sent: written from the formats, not from the library's walker, so that the two
// check each other.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "tests/library/FakeZorDevice.h"

enum class OracleImageKind
{
    WordRecords,
    ByteRecords,
    CommandStream, // every block with a kernel header (pages 0, 1, 2)
};

// One record, stream block or download block.
struct OracleBlock
{
    uint32_t nAddress = 0;
    int32_t nPage = 0;     // stream: 0, or 1 for the pages 1 and 2; download blocks: +32
    uint32_t nCommand = 0; // stream: the header's command; download blocks: +20
    std::vector<uint16_t> aWords;
    std::vector<uint8_t> aBytes;

    bool operator==(const OracleBlock& other) const
    {
        return nAddress == other.nAddress && nPage == other.nPage && nCommand == other.nCommand &&
               aWords == other.aWords && aBytes == other.aBytes;
    }
};

std::ostream& operator<<(std::ostream& out, const OracleBlock& block);

// Reads a whole image strictly: false, with the reason, at the first word that does not follow
// the format or when the image does not end with its last record or block.
bool OracleReadImage(const uint16_t* pImage, uint32_t nWords, OracleImageKind eKind,
                     std::vector<OracleBlock>* pBlocks, std::string* pWhy);

// The download blocks among the requests, in order; words or bytes by the kind.
std::vector<OracleBlock> OracleDownloadBlocks(const std::vector<FakeRequest>& aRequests, bool bBytes);

// Data words and bytes for test programs, different for each seed and place.
std::vector<uint16_t> TestWords(uint32_t nWords, uint16_t nSeed);
std::vector<uint8_t> TestBytes(uint32_t nBytes, uint8_t nSeed);

// A 16-bit field of a request (the image download's length ends its record).
inline uint16_t RequestHalf(const FakeRequest& request, uint32_t nOffset)
{
    return nOffset + 2 <= request.m_aInput.size()
               ? static_cast<uint16_t>(request.m_aInput[nOffset] | (request.m_aInput[nOffset + 1] << 8))
               : 0;
}

// Memory after the blocks: 16-bit words, or bytes.
std::map<uint32_t, uint16_t> OracleWordMemory(const std::vector<OracleBlock>& aBlocks);
std::map<uint32_t, uint8_t> OracleByteMemory(const std::vector<OracleBlock>& aBlocks);
