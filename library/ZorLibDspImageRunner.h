// Runs a program image on a processor: the kernel, the image's download by its format (record
// by record, or the whole command stream at once) and the start.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

class ZorLibDspImageRunner
{
public:
    // The handle has been tested.
    static ZOR_RESULT Run(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords, uint32_t nEntry);

private:
    enum class RecordKind
    {
        Words,
        Bytes,
    };
    static bool HasSignature(const uint16_t* pImage, uint16_t nWords, const uint16_t* pSignature);
    // Sends each record as a download block. A record must fit the rest of the image and one
    // block; one that does not ends the walk before its block with the kind's code.
    static ZOR_RESULT WalkRecords(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords, RecordKind eKind);
};
