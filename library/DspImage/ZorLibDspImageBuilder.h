// Writes program images into a caller's buffer of 16-bit words: word records, byte records or
// command-stream blocks (ZorLibDspImageFormat.h). Each build has a builder of its own, so builds
// in several threads each fill their own buffer.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

class ZorLibDspImageBuilder
{
public:
    // A null buffer has no room.
    ZorLibDspImageBuilder(uint16_t* pImage, uint32_t nCapacity);

    // The first record of an image brings the signature of its kind. A record that does not fit
    // writes nothing of itself.
    ZOR_RESULT AppendWordRecord(uint32_t nAddress, const uint16_t* pWords, uint32_t nWords);
    // The room is tested against the byte count itself, as if each byte took a word.
    ZOR_RESULT AppendByteRecord(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes);
    // One block of 1 to 65536 words for the kernel's memory page; the pairs written before a
    // failing one stay in the image.
    ZOR_RESULT AppendCommandBlock(int32_t nPage, uint32_t nAddress, const uint16_t* pWords, uint32_t nWords,
                                  uint16_t nCommand);

    // Words written so far.
    uint32_t WordCount() const { return m_nCount; }

private:
    void StartRecordImage(const uint16_t* pSignature);
    void PutRecordHeader(uint32_t nAddress, uint32_t nCount);
    bool HasRoomFor(uint64_t nWords) const;
    void Put(uint16_t nWord) { m_pImage[m_nCount++] = nWord; }
    ZOR_RESULT PutPair(uint16_t nOpcode, uint16_t nValue);

    uint16_t* m_pImage;
    uint32_t m_nCapacity;
    uint32_t m_nCount = 0;
};
