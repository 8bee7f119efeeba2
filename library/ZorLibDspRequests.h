// The requests that loading a processor sends, one call each: kernel, blocks, image, start,
// reset and the type query.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

class ZorLibDspRequests
{
public:
    static ZOR_RESULT LoadKernel(ZOR_HANDLE hDsp);
    static ZOR_RESULT GetDspType(ZOR_HANDLE hDsp, uint32_t* pnDspType);
    // At most the block's 128 words or 256 bytes: callers cut their data to blocks.
    static ZOR_RESULT DownloadWords(ZOR_HANDLE hDsp, uint32_t nCommand, uint32_t nAddress, int32_t nPage,
                                    const uint16_t* pWords, uint32_t nWords);
    // A block of bytes for a byte-addressed processor; command and page stay unfilled.
    static ZOR_RESULT DownloadBytes(ZOR_HANDLE hDsp, uint32_t nAddress, const uint8_t* pBytes,
                                    uint32_t nBytes);
    static ZOR_RESULT DownloadImage(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords);
    static ZOR_RESULT StartProgram(ZOR_HANDLE hDsp, uint32_t nEntry, uint32_t nStartFlag);
    // Disables the processor so that it may be reset: flags 0, no time-out.
    static ZOR_RESULT DisableForReset(ZOR_HANDLE hDsp);
    static ZOR_RESULT HoldInReset(ZOR_HANDLE hDsp);
    // After a failed download: disabled and held in reset, whatever those two answer.
    static void StopAfterFailedLoad(ZOR_HANDLE hDsp);

    // The steps around every download. The kernel first, then the 50 ms it takes to settle; any
    // answer but 0 is the caller's result.
    static ZOR_RESULT LoadKernelAndSettle(ZOR_HANDLE hDsp);
    // The start at the entry; a processor that does not start is left disabled. 0 on success.
    static ZOR_RESULT StartOrDisable(ZOR_HANDLE hDsp, uint32_t nEntry, uint32_t nStartFlag);
};
