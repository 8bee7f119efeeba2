// TI COFF program files: loaded straight into a processor and started, or built into a program
// image in the caller's buffer.
#include <string.h>

#include <ZorHwDll.h>
#include "library/DspImage/ZorLibDspImageBuilder.h"
#include "library/DspImage/ZorLibDspImageFormat.h"
#include "library/ZorDspRc.h"
#include "library/ZorLibCoffLoader.h"
#include "library/ZorLibDspDownloadSink.h"
#include "library/ZorLibDspEntryText.h"
#include "library/ZorLibDspImageSink.h"
#include "library/ZorLibDspRequests.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"

namespace
{
// The carried signal-processing firmware's files have this in their names; their programs
// are told so at the start.
const char s_szFirmwareMark[] = "zorspm1";

uint32_t StartFlagOf(const char* pszFileName)
{
    const char* pszBase = strrchr(pszFileName, '/');
    if (pszBase == nullptr)
        pszBase = pszFileName;
    return strstr(pszBase, s_szFirmwareMark) != nullptr ? 1 : 0;
}

// Loads the file into the builder's image through the sink. The words written are counted also
// after a failure; the entry is stored only after a success.
ZOR_RESULT BuildImage(const char* pszFileName, const char* pszEntry, const ZorLibDspImageBuilder& builder,
                      ZorLibDspLoadSink& sink, uint32_t* pnWords, uint32_t* pnEntry)
{
    uint32_t nEntry = 0;
    const ZOR_RESULT rc = ZorLibCoffLoader::Load(pszFileName, ZorLibDspEntryText(pszEntry), sink, &nEntry);
    *pnWords = builder.WordCount();
    if (ZorResultSucceeded(rc))
        ZorLibStore(pnEntry, nEntry);
    return rc;
}
} // namespace

ZOR_RESULT ZorDspRunProgram(ZOR_HANDLE hDsp, const char* pszFileName, const char* pszEntry)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_RUN_PROGRAM_BAD_HANDLE;
    if (ZorLibDspEntryText::IsTooLong(pszEntry))
        return ZOR_RC_DSP_ENTRY_TEXT_TOO_LONG;
    ZOR_RESULT rc = ZorLibDspRequests::LoadKernelAndSettle(hDsp);
    if (rc != ZOR_S_OK)
        return rc;
    ZorLibDspDownloadSink sink(hDsp);
    uint32_t nEntry = 0;
    rc = ZorLibCoffLoader::Load(pszFileName, ZorLibDspEntryText(pszEntry), sink, &nEntry);
    if (ZorResultFailed(rc))
    {
        ZorLibDspRequests::StopAfterFailedLoad(hDsp);
        return rc;
    }
    return ZorLibDspRequests::StartOrDisable(hDsp, nEntry, StartFlagOf(pszFileName));
}

ZOR_RESULT ZorDspCreateProgramImage(const char* pszFileName, const char* pszEntry, uint16_t nCapacity,
                                    uint16_t* pImage, uint16_t* pnWords, uint32_t* pnEntry)
{
    ZorLibStore(pnWords, 0);
    if (ZorLibDspEntryText::IsTooLong(pszEntry))
        return ZOR_RC_DSP_ENTRY_TEXT_TOO_LONG;
    ZorLibDspImageBuilder builder(pImage, nCapacity);
    ZorLibDspImageSink sink(builder, ZorLibDspImageSink::Format::CommandStream);
    uint32_t nWords = 0;
    const ZOR_RESULT rc = BuildImage(pszFileName, pszEntry, builder, sink, &nWords, pnEntry);
    ZorLibStore(pnWords, nWords);
    return rc;
}

ZOR_RESULT ZorDspCreateProgramImageEx(const char* pszFileName, const char* pszEntry, uint32_t nCapacity,
                                      uint16_t* pImage, uint32_t* pnWords, uint32_t* pnEntry)
{
    ZorLibStore(pnWords, 0);
    if (ZorLibDspEntryText::IsTooLong(pszEntry))
        return ZOR_RC_DSP_ENTRY_TEXT_TOO_LONG;
    if (nCapacity < ZOR_DSP_SIGNATURE_WORDS)
        return ZOR_RC_DSP_CREATE_EX_CAPACITY_TOO_SMALL;
    ZorLibDspImageBuilder builder(pImage, nCapacity);
    ZorLibDspImageSink sink(builder, ZorLibDspImageSink::Format::Records);
    uint32_t nWords = 0;
    const ZOR_RESULT rc = BuildImage(pszFileName, pszEntry, builder, sink, &nWords, pnEntry);
    ZorLibStore(pnWords, nWords);
    return rc;
}
