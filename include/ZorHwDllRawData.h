// ZorHwDll, the raw-data family: transparent-data senders and receivers (device types -16 and
// -17). Data is handed over by address, as for the HDLC family.
#ifndef ZOR_HW_DLL_RAW_DATA_H
#define ZOR_HW_DLL_RAW_DATA_H

#include <stdint.h>

#include <ZorHwDll.h>

// The longest block the library sends.
#define ZOR_RAW_DATA_MAX_BLOCK_CB 8191u

// nParam2 is a byte: its low 8 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorRawDataSenderInit(ZOR_HANDLE hSender, uint32_t nParam1, uint32_t nParam2,
                                             uint32_t nParam3);
ZORHWDLL_API ZOR_RESULT ZorRawDataReceiverInit(ZOR_HANDLE hReceiver, uint32_t nParam1, uint32_t nParam2,
                                               uint32_t nParam3, uint32_t nParam4);
ZORHWDLL_API ZOR_RESULT ZorRawDataSendData(ZOR_HANDLE hSender, const void* pData, uint32_t cbData,
                                           uint32_t nTag, uint32_t nReserved);
// The two output words are written in every case.
ZORHWDLL_API ZOR_RESULT ZorRawDataReadData(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer,
                                           uint32_t* pFirst, uint32_t* pSecond);
ZORHWDLL_API ZOR_RESULT ZorRawDataSenderFlush(ZOR_HANDLE hSender);
// Not implemented: answer reason 6 whatever their arguments.
ZORHWDLL_API ZOR_RESULT ZorRawDataStartIdlePattern(ZOR_HANDLE hSender, const void* pPattern,
                                                   uint32_t cbPattern);
ZORHWDLL_API ZOR_RESULT ZorRawDataStopIdlePattern(ZOR_HANDLE hSender);

#endif
