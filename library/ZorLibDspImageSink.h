// Builds a program image from the blocks of a COFF file: a command stream (one kernel block per
// block of 16-bit words; the kernel loads no byte-addressed processor, so C55x files are
// refused) or a record image (a word record per block of a version-2 C54x file, a byte record
// per block of a C55x file; version-1 files are refused).
#pragma once

#include "library/DspImage/ZorLibDspImageBuilder.h"
#include "library/ZorLibDspLoadSink.h"

class ZorLibDspImageSink final : public ZorLibDspLoadSink
{
public:
    enum class Format
    {
        CommandStream,
        Records,
    };

    ZorLibDspImageSink(ZorLibDspImageBuilder& builder, Format eFormat)
        : m_builder(builder), m_eFormat(eFormat)
    {
    }

    ZOR_RESULT TakeWords(ZorLibCoffRules eRules, uint32_t nAddress, int32_t nPage, const uint16_t* pWords,
                         uint32_t nWords, bool bFullBlock) override;
    ZOR_RESULT TakeBytes(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes, bool bFullBlock) override;

private:
    ZorLibDspImageBuilder& m_builder;
    Format m_eFormat;
};
