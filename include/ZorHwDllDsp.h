// The DSP family of ZorHwDll: the processors' kernel, program images, start and memory window,
// the firmware the library carries, TI COFF program files, and the channel to a user's own DSP
// program through its logical device.
//
// Program images are arrays of 16-bit words, counted in words: a word-record or byte-record
// image (beginning with its five signature words) or a command stream. A processor runs an image
// from its start at the entry address until it is restarted, reloaded or the driver is closed.
#ifndef ZOR_HW_DLL_DSP_H
#define ZOR_HW_DLL_DSP_H

#include <stdint.h>

#include <ZorHwDll.h>

// Firmware selectors of ZorDspRunSpm (0-5); this one has a name of its own.
#define ZOR_DSP_SPM_ZORSPM2 2

// The longest entry text the program loader takes, in characters.
#define ZOR_DSP_ENTRY_TEXT_MAX 127

// A command to a user's DSP program (hDevice: its logical device): dataLength bytes (at most
// 1984) go with the command; the reply's data are copied up to replyCapacity bytes and its full
// length is stored in pReplyLength.
ZORHWDLL_API ZOR_RESULT ZorDspIoControl(ZOR_HANDLE hDevice, uint32_t nCommand, const void* pData,
                                        uint32_t cbData, void* pReply, uint32_t cbReplyCapacity,
                                        uint32_t* pcbReply, uint32_t nWord7, uint32_t nWord8);
ZORHWDLL_API ZOR_RESULT ZorDspReadData(ZOR_HANDLE hDsp, uint32_t nFirst, uint32_t nSecond, uint32_t nThird,
                                       uint32_t* pOut1, uint32_t* pOut2);
// nWords 16-bit words between DSP memory at nAddress and the buffer.
ZORHWDLL_API ZOR_RESULT ZorDspReadHpi(ZOR_HANDLE hDsp, uint32_t nAddress, uint32_t nWords, uint16_t* pBuffer);
ZORHWDLL_API ZOR_RESULT ZorDspWriteHpi(ZOR_HANDLE hDsp, uint32_t nAddress, uint32_t nWords,
                                       const uint16_t* pBuffer);
// Starts the last program again.
ZORHWDLL_API ZOR_RESULT ZorDspRestartProgram(ZOR_HANDLE hDsp);

// Loads the kernel, downloads the image and starts it at nEntry. After a failed command-stream
// download the processor is left disabled and held in reset; after a failed start, disabled.
ZORHWDLL_API ZOR_RESULT ZorDspRunImage(ZOR_HANDLE hDsp, const uint16_t* pImage, uint16_t nWords,
                                       uint32_t nEntry);
// Runs the carried firmware of the selector for the processor's type.
ZORHWDLL_API ZOR_RESULT ZorDspRunSpm(ZOR_HANDLE hDsp, uint32_t nSelector);

// TI COFF files (versions 1 and 2, C54x and C55x). The entry text is empty (the first section's
// address when it is .text), a hexadecimal number ("0x1F80" or "1F80H") or a symbol's name.
ZORHWDLL_API ZOR_RESULT ZorDspRunProgram(ZOR_HANDLE hDsp, const char* pszFileName, const char* pszEntry);
// A command-stream image of the file in the caller's buffer of nCapacity words.
ZORHWDLL_API ZOR_RESULT ZorDspCreateProgramImage(const char* pszFileName, const char* pszEntry,
                                                 uint16_t nCapacity, uint16_t* pImage, uint16_t* pnWords,
                                                 uint32_t* pnEntry);
// A word-record image of a C54x file, a byte-record image of a C55x file.
ZORHWDLL_API ZOR_RESULT ZorDspCreateProgramImageEx(const char* pszFileName, const char* pszEntry,
                                                   uint32_t nCapacity, uint16_t* pImage, uint32_t* pnWords,
                                                   uint32_t* pnEntry);

#endif
