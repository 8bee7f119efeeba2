/*
 * Routes each COFF block to the image builder in the chosen format, or refuses it with a code that
 * tells a full block from a section's short last one. The builder's own result is passed on
 * unchanged.
 */
#include "library/ZorLibDspImageSink.h"

#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/ZorDspRc.h"

ZOR_RESULT ZorLibDspImageSink::TakeWords(ZorLibCoffRules eRules, uint32_t nAddress, int32_t nPage,
                                         const uint16_t* pWords, uint32_t nWords, bool bFullBlock)
{
    if (m_eFormat == Format::CommandStream)
        return m_builder.AppendCommandBlock(nPage, nAddress, pWords, nWords, ZOR_DSP_LOADER_COMMAND);
    if (eRules == ZorLibCoffRules::Version1)
        return bFullBlock ? ZOR_RC_DSP_COFF_V1_RECORD_FULL_BLOCK : ZOR_RC_DSP_COFF_V1_RECORD_SHORT_BLOCK;
    // The page is dropped here: the image runner sends every word record with one fixed page.
    return m_builder.AppendWordRecord(nAddress, pWords, nWords);
}

ZOR_RESULT ZorLibDspImageSink::TakeBytes(uint32_t nAddress, const uint8_t* pBytes, uint32_t nBytes,
                                         bool bFullBlock)
{
    if (m_eFormat == Format::CommandStream)
        return bFullBlock ? ZOR_RC_DSP_COFF_C55X_STREAM_FULL_BLOCK : ZOR_RC_DSP_COFF_C55X_STREAM_SHORT_BLOCK;
    return m_builder.AppendByteRecord(nAddress, pBytes, nBytes);
}
