// Where the program loader puts each block of a COFF file's sections: the processor itself, a
// command-stream image or a record image. The rules name the file's kind, since what a sink can
// take depends on it.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

enum class ZorLibCoffRules
{
    Version1,     // C54x, blocks of 6 words
    Version2C54x, // blocks of 128 words
    Version2C55x, // blocks of 128 bytes, byte addresses
};

class ZorLibDspLoadSink
{
public:
    // A block of 16-bit words at a word address of a memory page; bFullBlock when the block has
    // the rules' whole block length (else it is a section's last, shorter one).
    virtual ZOR_RESULT TakeWords(ZorLibCoffRules eRules, uint32_t nAddress, int32_t nPage,
                                 const uint16_t* pWords, uint32_t nWords, bool bFullBlock) = 0;
    // A block of bytes at a byte address (C55x).
    virtual ZOR_RESULT TakeBytes(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes,
                                 bool bFullBlock) = 0;

protected:
    ~ZorLibDspLoadSink() = default;
};
