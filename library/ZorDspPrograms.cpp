// Running programs on the processors: an image of the caller's, and the restart of the last
// program.
#include "ZorDspIoctl.h"
#include "ZorDspRc.h"
#include "ZorHwDll.h"
#include "ZorLibDspImageRunner.h"
#include "ZorLibHandleKind.h"
#include "ZorLibTransport.h"

ZOR_RESULT ZorDspRunImage(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords, uint32_t nEntry)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_RUN_IMAGE_BAD_HANDLE;
    return ZorLibDspImageRunner::Run(hDsp, pImage, nWords, nEntry);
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
