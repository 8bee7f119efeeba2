/*
 * Passes each block to ZorLibDspRequests with the handle given at construction and returns that
 * result unchanged. Neither method uses the full-block flag, and TakeWords ignores its rules
 * argument too.
 */
#include "library/ZorLibDspDownloadSink.h"

#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/ZorLibDspRequests.h"

ZOR_RESULT ZorLibDspDownloadSink::TakeWords(ZorLibCoffRules, uint32_t nAddress, int32_t nPage,
                                            const uint16_t* pWords, uint32_t nWords, bool)
{
    return ZorLibDspRequests::DownloadWords(m_hDsp, ZOR_DSP_LOADER_COMMAND, nAddress, nPage, pWords, nWords);
}

ZOR_RESULT ZorLibDspDownloadSink::TakeBytes(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes, bool)
{
    return ZorLibDspRequests::DownloadBytes(m_hDsp, nAddress, pBytes, nBytes);
}
