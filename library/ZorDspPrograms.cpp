// Running programs on the processors: an image of the caller's, the carried firmware, and the
// restart of the last program.
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "library/DspImage/ZorLibDspSpmCatalog.h"
#include "library/ZorDspRc.h"
#include "library/ZorLibDspImageRunner.h"
#include "library/ZorLibDspRequests.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibTransport.h"

namespace
{
// The code of a selector whose firmware has no image for the processor's type.
const ZOR_RESULT s_arcNoImage[ZOR_LIB_DSP_SPM_SELECTORS] = {
    ZOR_RC_DSP_SPM0_NO_IMAGE, ZOR_RC_DSP_SPM1_NO_IMAGE, ZOR_RC_DSP_SPM2_NO_IMAGE,
    ZOR_RC_DSP_SPM3_NO_IMAGE, ZOR_RC_DSP_SPM4_NO_IMAGE, ZOR_RC_DSP_SPM5_NO_IMAGE,
};
} // namespace

ZOR_RESULT ZorDspRunImage(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords, uint32_t nEntry)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_RUN_IMAGE_BAD_HANDLE;
    return ZorLibDspImageRunner::Run(hDsp, pImage, nWords, nEntry);
}

ZOR_RESULT ZorDspRunSpm(ZOR_HANDLE hDsp, uint32_t nSelector)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_RUN_SPM_BAD_HANDLE;
    // The type is asked also for a selector that names no firmware.
    uint32_t nDspType = ZOR_DSP_TYPE_NONE;
    const ZOR_RESULT rc = ZorLibDspRequests::GetDspType(hDsp, &nDspType);
    if (ZorResultFailed(rc))
        return rc;
    if (nSelector >= ZOR_LIB_DSP_SPM_SELECTORS)
        return ZOR_RC_DSP_SPM_BAD_SELECTOR;
    for (uint32_t i = 0; i < ZOR_LIB_DSP_SPM_COUNT; ++i)
    {
        const ZorLibDspSpmEntry& entry = ZOR_LIB_DSP_SPM_CATALOG[i];
        if (entry.m_nSelector == nSelector && entry.m_nDspType == nDspType)
            return ZorDspRunImage(hDsp, ZOR_LIB_DSP_SPM_IMAGES[i], entry.m_nWords, entry.m_nEntry);
    }
    return s_arcNoImage[nSelector];
}

ZOR_RESULT ZorDspRestartProgram(ZOR_HANDLE hDsp)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_RESTART_BAD_HANDLE;
    ZorHandleRequest request{};
    request.m_hDevice = hDsp;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDSP_IO_RESTART_PROGRAM, request, reply);
}
