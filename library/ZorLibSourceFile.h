// Source-file numbers that the API library's own result codes carry (bits 30-23). Applications
// print file and line of a failure, so every code made with these numbers is a fixed value.
#pragma once

#include <ZorHwDll.h>
#include <ZorResult.h>

enum ZorLibSourceFile : uint32_t
{
    ZOR_LIB_FILE_BRI = 103,
    ZOR_LIB_FILE_DATA = 105, // data converter and data mixer
    ZOR_LIB_FILE_CORE = 106, // the ZorDrv family
    ZOR_LIB_FILE_DSP = 107,  // DSP functions and the program loader
    ZOR_LIB_FILE_HDLC = 108,
    ZOR_LIB_FILE_JTAG = 109,
    ZOR_LIB_FILE_POTS = 110,
    ZOR_LIB_FILE_RAW_DATA = 111,
    ZOR_LIB_FILE_TONE = 113,
    ZOR_LIB_FILE_TRANSPORT = 134, // the request step that every driver-bound call shares
};

// A code made with one of these file numbers is the library's, so it comes as the API's ZOR_RESULT:
// the one maker's bits, through the one conversion.
constexpr ZOR_RESULT ZorMakeRc(ZorLibSourceFile nFile, uint32_t nLine, uint32_t nReason)
{
    return ZorRcToResult(ZorMakeRc(static_cast<uint32_t>(nFile), nLine, nReason));
}
