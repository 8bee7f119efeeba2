// Source-file numbers that the API library's own result codes carry (bits 30-23). Applications
// print file and line of a failure, so every code made with these numbers is a fixed value.
#pragma once

#include <ZorResult.h>

enum ZorLibSourceFile : uint32_t
{
    ZOR_LIB_FILE_BRI = 103,
    ZOR_LIB_FILE_DATA = 105,       // data converter and data mixer
    ZOR_LIB_FILE_CORE = 106,       // the ZorDrv family
    ZOR_LIB_FILE_DSP = 107,        // DSP functions and the program loader
    ZOR_LIB_FILE_HDLC = 108,
    ZOR_LIB_FILE_JTAG = 109,
    ZOR_LIB_FILE_POTS = 110,
    ZOR_LIB_FILE_RAW_DATA = 111,
    ZOR_LIB_FILE_TONE = 113,
    ZOR_LIB_FILE_TRANSPORT = 134,  // the request step that every driver-bound call shares
};
