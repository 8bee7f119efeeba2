// Loads each block straight into the processor as one download block.
#pragma once

#include "library/ZorLibDspLoadSink.h"

class ZorLibDspDownloadSink final : public ZorLibDspLoadSink
{
public:
    explicit ZorLibDspDownloadSink(ZOR_HANDLE hDsp) : m_hDsp(hDsp) {}

    ZOR_RESULT TakeWords(ZorLibCoffRules eRules, uint32_t nAddress, int32_t nPage, const uint16_t* pWords,
                         uint32_t nWords, bool bFullBlock) override;
    ZOR_RESULT TakeBytes(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes, bool bFullBlock) override;

private:
    ZOR_HANDLE m_hDsp;
};
