// ZorHwDll, the HDLC family: HDLC senders and receivers (device types -21 and -22), hosted by a
// framer or a signal processor. Frames are handed over by address: the driver reads or fills the
// caller's memory while it serves the request, so the buffer needs to live only for the call.
#ifndef ZOR_HW_DLL_HDLC_H
#define ZOR_HW_DLL_HDLC_H

#include <stdint.h>

#include <ZorHwDll.h>

// The longest frame the library sends; the senders' own limits are lower (2048 bytes, and 10 for
// a repeated frame).
#define ZOR_HDLC_MAX_FRAME_CB 8191u
#define ZOR_HDLC_MAX_REPEAT_FRAME_CB 9u

ZORHWDLL_API ZOR_RESULT ZorHdlcSenderInit(ZOR_HANDLE hSender, uint32_t nParam1, uint32_t nParam2,
                                          uint32_t nParam3, uint32_t nParam4, uint32_t nParam5,
                                          uint32_t nParam6);
ZORHWDLL_API ZOR_RESULT ZorHdlcReceiverInit(ZOR_HANDLE hReceiver, uint32_t nParam1, uint32_t nParam2,
                                            uint32_t nParam3, uint32_t nParam4, uint32_t nParam5,
                                            uint32_t nParam6, uint32_t nParam7);
// The tag travels with the queued frame; the reserved word is sent and not read by the senders.
ZORHWDLL_API ZOR_RESULT ZorHdlcSendData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame,
                                        uint32_t nTag, uint32_t nReserved);
// pHeader: the three header bytes of the signal unit.
ZORHWDLL_API ZOR_RESULT ZorHdlcSS7SendData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame,
                                           const uint8_t* pHeader, uint32_t nTag, uint32_t nReserved);
ZORHWDLL_API ZOR_RESULT ZorHdlcStartRepeatData(ZOR_HANDLE hSender, const void* pFrame, uint32_t cbFrame,
                                               uint32_t nTag, uint32_t nReserved);
ZORHWDLL_API ZOR_RESULT ZorHdlcStopRepeatData(ZOR_HANDLE hSender);
ZORHWDLL_API ZOR_RESULT ZorHdlcSenderFlush(ZOR_HANDLE hSender);
// One frame into pBuffer. The outputs are written in every case; pTag receives the 8-byte receive
// time stamp byte by byte, so it needs no alignment.
ZORHWDLL_API ZOR_RESULT ZorHdlcReadData(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer,
                                        uint32_t* pcbFrame, uint32_t* pnSequence, uint32_t* pnStatus,
                                        void* pTag);
// Up to nMaxFrames frames into pBuffer; pnFrames receives how many were stored.
ZORHWDLL_API ZOR_RESULT ZorHdlcReadDataEx(ZOR_HANDLE hReceiver, void* pBuffer, uint32_t cbBuffer,
                                          uint32_t nMaxFrames, uint32_t bTruncate, uint32_t* pnFrames);
// Three status words and four status bytes (pFour: 4 bytes, no alignment needed).
ZORHWDLL_API ZOR_RESULT ZorHdlcSS7GetReceiveStatus(ZOR_HANDLE hReceiver, uint32_t* pFirst, uint32_t* pSecond,
                                                   uint32_t* pThird, uint8_t* pFour);
ZORHWDLL_API ZOR_RESULT ZorHdlcSS7SetFilter(ZOR_HANDLE hReceiver, uint32_t nFilter);
ZORHWDLL_API ZOR_RESULT ZorHdlcSS7GetFilter(ZOR_HANDLE hReceiver, uint32_t* pFilter);

#endif
